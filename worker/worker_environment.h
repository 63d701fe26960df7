// What the main program adds to its own environment when it starts a worker.
#pragma once

#include <string>
#include <vector>

namespace bj::worker {

// glibc's tunable that has malloc back large blocks with transparent huge pages, added
// to `tunables` (the GLIBC_TUNABLES the main program has, or null): a re-encode spends a
// large share of its time on the first touch of the encoder's fresh buffers (tens of
// megabytes), one page fault per 4 KB where a huge page takes one per 2 MB. A system
// without transparent huge pages, or a C library that does not know the tunable, goes
// on as before. A value that already says what to do with huge pages is left alone:
// nothing is added then.
std::vector<std::string> WorkerEnvironment(const char* tunables);

}  // namespace bj::worker

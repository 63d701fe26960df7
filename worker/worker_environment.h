// What the main program adds to its own environment when it starts a worker.
#pragma once

#include <string>
#include <vector>

namespace bj::worker {

// glibc's tunables that have malloc back large blocks with transparent huge pages and
// take blocks of up to 32 MB from its heap, added to `tunables` (the GLIBC_TUNABLES the
// main program has, or null): a re-encode spends a large share of its time on the first
// touch of the encoder's fresh buffers (tens of megabytes), one page fault per 4 KB
// where a huge page takes one per 2 MB, and a block freed to the heap is used again
// without touching fresh pages. A system without transparent huge pages, or a C library
// that does not know the tunables, goes on as before. A tunable that the value already
// names is left as it is; nothing is added when it names both.
std::vector<std::string> WorkerEnvironment(const char* tunables);

}  // namespace bj::worker

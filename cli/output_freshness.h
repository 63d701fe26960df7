// --skip-existing: an output that already exists and is newer than its source was
// written by an earlier run from this very source, so a rerun leaves it alone.
#pragma once

#include <string>

namespace bj::cli {

// Both paths in the file system's bytes. False when either cannot be examined, when
// the output is not a regular file, or when it is not strictly newer than the source
// (in place, a JPEG's output is the source itself, and is never skipped by this).
bool OutputIsNewer(const std::string& source, const std::string& output);

}  // namespace bj::cli

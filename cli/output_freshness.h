// --skip-existing: an output that already exists and was written by an earlier run from
// this very source is left alone by a rerun. Written with the source's dates, it has the
// source's modification time; written with fresh dates, it is newer than its source.
#pragma once

#include <string>

namespace bj::cli {

// Both paths in the file system's bytes. With datesKept, an output whose modification
// time is its source's (to the second: a file system may keep less than nanoseconds) or
// later is up to date; otherwise only one strictly newer is. False when either cannot
// be examined, or the output is not a regular file (in place, a JPEG's output is the
// source itself, and is never skipped by this).
bool OutputIsUpToDate(const std::string& source, const std::string& output, bool datesKept);

}  // namespace bj::cli

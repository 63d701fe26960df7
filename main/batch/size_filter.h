// The minimum size: a file under it (in whole KB, halves rounded up) is skipped.
#pragma once

#include <cstdint>
#include <string_view>

#include "main/batch/job_settings.h"

namespace bj::batch {

// A size in bytes as whole KB, halves rounded up; an unknown size (negative) is 0 KB.
std::int64_t RoundedKilobytes(std::int64_t bytes);

// Whether the settings skip the file at systemPath (the file system's form of its
// path). A file whose size cannot be read counts as 0 KB.
bool SkippedForSize(const JobSettings& settings, std::string_view systemPath);

}  // namespace bj::batch

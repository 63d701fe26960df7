// The minimum size: a file under it (in whole KB, halves rounded up) is skipped.
#pragma once

#include <cstdint>

#include "engine/job_settings.h"

namespace bj::engine {

// Whether the settings skip a file of sizeInBytes; a size that cannot be read
// (negative) counts as 0 KB.
bool SkippedForSize(const JobSettings& settings, std::int64_t sizeInBytes);

}  // namespace bj::engine

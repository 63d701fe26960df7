// The job settings a run converts with: the defaults (quality 60, no resize, no size
// filter, no photo information, a JPEG that would only grow keeps its own bytes), then
// the options given.
#pragma once

#include <cstdint>

#include "cli/command_line.h"
#include "engine/job_settings.h"

namespace bj::cli {

engine::JobSettings DefaultJobSettings();

// base with every option that line gives put over it.
engine::JobSettings ApplyOptions(engine::JobSettings base, const CommandLine& line);

// -j, or the number of processors.
std::int32_t ThreadCount(const CommandLine& line);

}  // namespace bj::cli

// The job settings a run converts with: the defaults (quality 60, no resize, no size
// filter, no photo information, a JPEG that would only grow keeps its own bytes, as
// many files at once as there are processors), or with --settings those the window
// saved; then the options given, which win over either.
#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

#include "cli/command_line.h"
#include "engine/job_settings.h"
#include "platform/text.h"

namespace bj::cli {

struct JobChoices {
  engine::JobSettings settings;
  std::int32_t threadCount = 0;  // 0: no limit
  Text notice = {};              // one line for standard error, or empty
};

// The settings file of --settings exists but cannot be read: one line naming it.
struct SettingsFileError {
  Text message;
};

// What the run converts with; settingsPath is the window's settings file, read only
// with --settings. A file that does not exist (or no place for one) gives the window's
// defaults, with a notice that says so.
std::variant<JobChoices, SettingsFileError> ChooseJob(const CommandLine& line,
                                                      std::string_view settingsPath);

}  // namespace bj::cli

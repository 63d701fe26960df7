// Where the program keeps its settings file: batchjpeg/tavrel.ini in the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config).
#pragma once

#include <string_view>

#include "platform/text.h"

namespace bj {

// The path for the given environment values (either may be null). A configuration
// folder that is not absolute is ignored, as the base-directory convention asks. Empty
// when neither gives a usable folder or a value cannot be held as a program text.
Text SettingsFilePathFor(const char* xdgConfigHome, const char* home);

// The path for this process's environment.
Text SettingsFilePath();

}  // namespace bj

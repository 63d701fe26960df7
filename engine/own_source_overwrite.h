// Whether starting a batch would write an output over one of its own source files,
// which is what the window asks the user about first. That is the case for a picture
// whose output name is its own name in its own folder (a.jpg converted in place), or
// another name for the same file (a.JPG on a memory card that ignores letter case).
#pragma once

#include <cstdint>
#include <span>

#include "engine/file_list.h"

namespace bj::engine {

struct JobSettings;

// For the rows (row r is files[r - 1]) from firstRow on that the settings do not skip
// for their size, with the save folder of settings.
bool WouldOverwriteOwnSource(std::span<const ListedFile> files, const JobSettings& settings,
                             std::int32_t firstRow);

}  // namespace bj::engine

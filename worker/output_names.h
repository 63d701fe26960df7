// The names of a worker's output files, taken from the source path as the file
// dialogs of the original platform split names: the file name is what follows the last
// "/"; the extension runs from the last dot of the file name, unless a blank follows
// that dot.
#pragma once

#include <string_view>

#include "platform/text.h"

namespace bj::worker {

std::string_view FileNamePart(std::string_view path);
// Dot included; empty when the name has no dot or a blank follows the last one.
std::string_view ExtensionPart(std::string_view fileName);
std::string_view BaseNamePart(std::string_view fileName);

// saveFolder + targetName, or, without a target name, saveFolder + the source's base
// name + ".jpg".
Text TargetPath(std::string_view saveFolder, std::string_view sourcePath,
                std::string_view targetName = {});

}  // namespace bj::worker

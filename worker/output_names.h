// How a path splits into its names, for the worker's outputs, the batch's output names
// and its links, as the file dialogs of the original platform split names: the file
// name is what follows the last "/"; the extension runs from the last dot of the file
// name, unless a blank follows that dot.
//
// Taken on bytes, which serves program texts and the file system's own names alike:
// "/", "." and " " occur inside neither a GB18030 nor a UTF-8 character.
#pragma once

#include <string_view>
#include <utility>

#include "platform/text.h"

namespace bj::worker {

// The folder up to and including its last "/" (empty when there is none), and what
// follows it. A save folder is a plain prefix of its output paths, so it splits the
// same way.
std::pair<std::string_view, std::string_view> SplitFolder(std::string_view path);
std::string_view FileNamePart(std::string_view path);
// Dot included; empty when the name has no dot or a blank follows the last one.
std::string_view ExtensionPart(std::string_view fileName);
std::string_view BaseNamePart(std::string_view fileName);

// saveFolder + targetName, or, without a target name, saveFolder + the source's base
// name + ".jpg".
Text TargetPath(std::string_view saveFolder, std::string_view sourcePath,
                std::string_view targetName = {});

}  // namespace bj::worker

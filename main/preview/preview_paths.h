// Names of the preview's own files. They live in the private runtime folder, never
// under fixed names in a shared folder where another user could plant a link.
#pragma once

#include <string_view>

#include "platform/text.h"

namespace bj::preview {

// The file every preview fills with its source and then with the redrawn picture.
inline constexpr std::string_view kPreviewWorkingName = "test.jpg";

// The file list's column that holds a listed file's full path.
inline constexpr int kPathColumn = 1;

// folder + the base name of path's file name + "_1.jpg": where the preview's JPEG goes.
Text PreviewResultPath(std::string_view folder, std::string_view path);

}  // namespace bj::preview

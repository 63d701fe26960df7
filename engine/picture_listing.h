// Which files of a picture folder the list shows, and in what order: the JPEG files
// (.jpg, .jpeg, .jpe and .jfif, in any letter case), then the PNG files, then the other
// pictures the readers know: HEIF (.heic, .heif, .hif), AVIF, WebP, TIFF (.tif, .tiff),
// BMP and GIF; each group in natural name order as a file manager shows it (IMG_2
// before IMG_10).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file_list.h"

namespace bj::engine {

// folder is a program text ending in "/"; each path is folder + the file's name. A
// folder that cannot be read lists nothing.
std::vector<ListedFile> ListPictures(std::string_view folder);

// The pictures among files given by name (paths as the file system holds them), by the
// same extensions, in the order given: a list of just those files, which may come from
// several folders. Each path is shown by its readable form (platform/file_names.h).
std::vector<ListedFile> ListGivenPictures(std::span<const std::string> systemPaths);

}  // namespace bj::engine

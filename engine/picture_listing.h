// Which files of a picture folder the list shows, and in what order: the JPEG files
// (.jpg, .jpeg, .jpe and .jfif, in any letter case), then the PNG files, then the other
// pictures the readers know: HEIF (.heic, .heif, .hif), AVIF, WebP, TIFF (.tif, .tiff),
// BMP and GIF; each group in the file manager's order (file_name_order.h).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file_list.h"
#include "platform/system_paths.h"

namespace bj::engine {

// folder is a program text ending in "/"; each path is folder + the file's name. A
// folder that cannot be read lists nothing.
std::vector<ListedFile> ListPictures(std::string_view folder);

// The pictures of folder and of every folder below it, as one list: folder by folder,
// each folder's own pictures first (as ListPictures orders them), then each of its
// subfolders with everything below it, the subfolders in the listing order. Hidden
// folders (.thumbnails, .git) are not entered, nor links to folders (a loop of links
// cannot hold the listing up), nor a folder reached a second time (a folder mounted
// inside itself), nor the folder skippedFolder (the save folder, whose outputs are not
// pictures to convert again) wherever it lies below folder. Each entry carries its
// folder relative to folder. A folder whose name is not UTF-8 is listed too: its
// pictures keep their bytes and are shown by a readable form.
std::vector<ListedFile> ListPictureTree(std::string_view folder,
                                        std::optional<sys::FileIdentity> skippedFolder = {});

// The pictures among files given by name (paths as the file system holds them), by the
// same extensions, in the order given: a list of just those files, which may come from
// several folders. Each path is shown by its readable form (platform/file_names.h).
std::vector<ListedFile> ListGivenPictures(std::span<const std::string> systemPaths);

// Files of one folder given by name (some of its files dropped on the window, or opened
// with the program): the pictures among them, in the order ListPictures gives their
// folder, whatever order they were given in.
std::vector<ListedFile> ListDroppedPictures(std::span<const std::string> systemPaths);

}  // namespace bj::engine

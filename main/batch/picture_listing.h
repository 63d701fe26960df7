// Which files of a picture folder the list shows, and in what order: the JPEG files
// (.jpg, .jpeg, .jpe and .jfif, in any letter case), then the PNG files, each group in
// natural name order as a file manager shows it (IMG_2 before IMG_10).
#pragma once

#include <string_view>
#include <vector>

#include "main/batch/file_list.h"

namespace bj::batch {

// folder is a program text ending in "/"; each path is folder + the file's name. A
// folder that cannot be read lists nothing.
std::vector<ListedFile> ListPictures(std::string_view folder);

}  // namespace bj::batch

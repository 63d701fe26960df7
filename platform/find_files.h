// Listing the picture files of one folder.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace bj {

struct FoundFile {
  Text name;               // as the program shows it (ReadableFileName)
  std::string systemName;  // the bytes the folder holds it by

  bool operator==(const FoundFile&) const = default;
};

// Whether name ends in "." and extension, without regard to ASCII letter case.
bool HasExtension(std::string_view name, std::string_view extension);

// The entries directly inside folder that are not folders, whatever else they are
// (hidden files included), whose extension equals one of extensions without regard
// to ASCII letter case: "jpg" takes a.jpg and c.JPG but not d.jpeg. One list per
// extension, in the same order, each in the order the folder's own listing gives
// (nothing is sorted). The folder is read once, however many extensions are asked
// for. No name is left out: one that is not UTF-8 comes with a readable form. A folder
// that cannot be read gives empty lists.
std::vector<std::vector<FoundFile>> FindFiles(std::string_view folder,
                                              std::span<const std::string_view> extensions);

// The same for a folder named by the file system's own bytes (ending in "/"), which may
// be one whose name no program text leads back to. With subfolders, the same pass also
// gives the folders directly inside it, in the folder's listing order: real folders
// only, a link to a folder is not one of them (so a walk down a tree can never go round
// a loop of links), and "." and ".." neither. A folder named like a picture (x.jpg) is
// then among the subfolders, never among the files.
std::vector<std::vector<FoundFile>> FindSystemFiles(std::string_view systemFolder,
                                                    std::span<const std::string_view> extensions,
                                                    std::vector<FoundFile>* subfolders = nullptr);

}  // namespace bj

// File operations on paths in the file system's own bytes, for the files whose names
// cannot be held as program texts (see file_names.h) and for the steps that must act
// on exactly the bytes a folder listed. The operations on program texts are in file.h.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace bj::sys {

// What makes two paths the same file.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The file the path leads to (links followed); empty when there is none. The empty
// path is the current folder.
std::optional<FileIdentity> Identity(std::string_view path);

// Whole content, as bj::ReadFile reads it (file.h).
std::optional<Bytes> ReadFile(const std::string& path);

// Size in bytes of the file the path leads to; -1 when there is none.
std::int64_t FileSize(std::string_view path);

// Creates the folder and every missing folder above it, as mkdir -p does. True when a
// folder is there afterwards; the empty path is the current folder.
bool MakeFolders(std::string_view folder);

// Whether this process may make files in the folder: it is a folder, searchable and
// writable, on a file system mounted for writing. The empty path is the current folder.
bool IsWritableFolder(std::string_view folder);

// A symbolic link at link that leads to target. Fails when link exists.
bool Symlink(std::string_view target, std::string_view link);

// Renames from to to, replacing a file that is there.
bool Rename(std::string_view from, std::string_view to);

// Removes the name (a link itself, not what it leads to). False when nothing was there.
bool Remove(std::string_view path);

// The path as seen from any folder: a relative path is put after the current folder.
std::string Absolute(std::string_view path);

}  // namespace bj::sys

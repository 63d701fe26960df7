// A list of pictures, numbered from 1: the one the window shows, filled by its list
// filling and read by the preview and by each batch it starts, from their own threads.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/text.h"

namespace bj::engine {

// One listed picture: its full path as the list shows it, and as the file system holds
// it. The two differ where the file's name is not UTF-8 (SysPath(path) then names
// another file, or none). A picture listed with a whole tree also carries the folder
// it lies in below the folder chosen, as the file system holds it ("2024/春节/"; empty
// for the chosen folder's own pictures): its output goes to the same folder below the
// save folder.
struct ListedFile {
  Text path;
  std::string systemPath;
  std::string relativeFolder = {};

  bool operator==(const ListedFile&) const = default;
};

class FileList {
 public:
  // Drops every entry and gives their memory back.
  void Clear();
  void Assign(std::vector<ListedFile> files);
  std::int32_t Count() const;
  // A copy of entry row (1-based); empty paths for a row outside the list.
  ListedFile Entry(std::int32_t row) const;
  // A copy of every entry, for a batch to run over.
  std::vector<ListedFile> Snapshot() const;

 private:
  mutable std::mutex mutex_;
  std::vector<ListedFile> files_;
};

}  // namespace bj::engine

// The pictures of the current batch, numbered from 1. Row r of the file list is item
// r - 1 of the list view. Only the list filling writes it; the dispatcher, the jobs
// and the preview read it from their own threads.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/text.h"

namespace bj::batch {

// One listed picture: its full path as the list shows it, and as the file system holds
// it. The two differ where the file's name is not UTF-8 (SysPath(path) then names
// another file, or none).
struct ListedFile {
  Text path;
  std::string systemPath;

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

 private:
  mutable std::mutex mutex_;
  std::vector<ListedFile> files_;
};

}  // namespace bj::batch

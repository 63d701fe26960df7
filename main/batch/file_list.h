// The pictures of the current batch: full paths, numbered from 1. Row r of the file
// list is item r - 1 of the list view. Only the list filling writes it; the
// dispatcher, the jobs and the preview read it from their own threads.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/text.h"

namespace bj::batch {

class FileList {
 public:
  // Drops every entry and gives their memory back.
  void Clear();
  void Assign(std::vector<Text> paths);
  std::int32_t Count() const;
  // A copy of entry row (1-based); the empty text for a row outside the list.
  Text Entry(std::int32_t row) const;

 private:
  mutable std::mutex mutex_;
  std::vector<Text> paths_;
};

}  // namespace bj::batch

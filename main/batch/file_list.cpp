/*
 * Keeps the picture paths behind one mutex, so threads can replace, count and copy them
 * concurrently.
 */
#include "main/batch/file_list.h"

namespace bj::batch {

void FileList::Clear() {
  // Declared outside the locked scope, so the old strings are freed only after the mutex is
  // released.
  std::vector<Text> released;
  {
    std::lock_guard lock(mutex_);
    released.swap(paths_);
  }
}

void FileList::Assign(std::vector<Text> paths) {
  std::lock_guard lock(mutex_);
  paths_ = std::move(paths);
}

std::int32_t FileList::Count() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::int32_t>(paths_.size());
}

Text FileList::Entry(std::int32_t row) const {
  std::lock_guard lock(mutex_);
  if (row < 1 || static_cast<std::size_t>(row) > paths_.size()) return {};
  return paths_[static_cast<std::size_t>(row) - 1];
}

}  // namespace bj::batch

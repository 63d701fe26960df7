/*
 * Guards one vector with a mutex and hands out copies, so readers never hold references into a
 * list that may be replaced.
 */
#include "engine/file_list.h"

namespace bj::engine {

void FileList::Clear() {
  // Declared outside the locked block, so the old entries are destroyed only after the mutex is
  // free again.
  std::vector<ListedFile> released;
  {
    std::lock_guard lock(mutex_);
    released.swap(files_);
  }
}

void FileList::Assign(std::vector<ListedFile> files) {
  std::lock_guard lock(mutex_);
  files_ = std::move(files);
}

std::int32_t FileList::Count() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::int32_t>(files_.size());
}

ListedFile FileList::Entry(std::int32_t row) const {
  std::lock_guard lock(mutex_);
  if (row < 1 || static_cast<std::size_t>(row) > files_.size()) return {};
  return files_[static_cast<std::size_t>(row) - 1];
}

std::vector<ListedFile> FileList::Snapshot() const {
  std::lock_guard lock(mutex_);
  return files_;
}

}  // namespace bj::engine

// A fresh temporary folder for one test, removed with all it holds when the object ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) != nullptr) root_ = pattern;
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  bool made() const { return !root_.empty(); }
  const std::filesystem::path& root() const { return root_; }
  std::string PathOf(const std::string& name) const { return (root_ / name).string(); }
  // The names in the folder, in no particular order.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root_)) {
      names.push_back(entry.path().filename());
    }
    return names;
  }

 private:
  std::filesystem::path root_;
};

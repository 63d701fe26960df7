// A private folder under the build tree for the files of one test program.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

// The folder `name`, made empty, and removed when the test program ends. CTest runs the
// cases of one table as separate processes at the same time, so the folder's name
// carries the process id.
inline std::filesystem::path TestFolder(const std::string& name) {
  struct Folders {
    std::vector<std::filesystem::path> made;
    ~Folders() {
      std::error_code ignored;
      for (const auto& folder : made) std::filesystem::remove_all(folder, ignored);
    }
  };
  static Folders folders;
  const std::filesystem::path folder = std::filesystem::path(BATCHJPEG_BINARY_DIR) / "test-output" /
                                       (name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  folders.made.push_back(folder);
  return folder;
}

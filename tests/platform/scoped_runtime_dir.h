// Gives a test its own private runtime folder: XDG_RUNTIME_DIR points at a fresh
// temporary folder for as long as the object lives, so sockets and lock files of one
// test never meet another's. Child processes inherit the variable.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

class ScopedRuntimeDir {
 public:
  ScopedRuntimeDir() {
    if (const char* old = ::getenv("XDG_RUNTIME_DIR")) previous_ = old;
    std::string pattern = (std::filesystem::temp_directory_path() / "bj-run-XXXXXX").string();
    base_ = ::mkdtemp(pattern.data());
    ::setenv("XDG_RUNTIME_DIR", base_.c_str(), 1);
  }
  ScopedRuntimeDir(const ScopedRuntimeDir&) = delete;
  ScopedRuntimeDir& operator=(const ScopedRuntimeDir&) = delete;
  ~ScopedRuntimeDir() {
    if (previous_) {
      ::setenv("XDG_RUNTIME_DIR", previous_->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
    std::error_code ignored;
    std::filesystem::permissions(base_ + "/batchjpeg", std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(base_, ignored);
  }

  // The value of XDG_RUNTIME_DIR.
  const std::string& base() const { return base_; }
  // Where the private runtime folder will be.
  std::string folder() const { return base_ + "/batchjpeg"; }

 private:
  std::string base_;
  std::optional<std::string> previous_;
};

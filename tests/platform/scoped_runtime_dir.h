// Gives a test its own private runtime folder (and settings folder): XDG_RUNTIME_DIR
// points at a fresh temporary folder for as long as the object lives, so sockets and
// lock files of one test never meet another's. Child processes inherit the variable.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

// An environment variable pointing at a fresh temporary folder for as long as the
// object lives; the previous value comes back afterwards.
class ScopedEnvFolder {
 public:
  ScopedEnvFolder(const char* variable, const char* prefix) : variable_(variable) {
    if (const char* old = ::getenv(variable)) previous_ = old;
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    base_ = ::mkdtemp(pattern.data());
    ::setenv(variable, base_.c_str(), 1);
  }
  ScopedEnvFolder(const ScopedEnvFolder&) = delete;
  ScopedEnvFolder& operator=(const ScopedEnvFolder&) = delete;
  ~ScopedEnvFolder() {
    if (previous_) {
      ::setenv(variable_, previous_->c_str(), 1);
    } else {
      ::unsetenv(variable_);
    }
    std::error_code ignored;
    // A test may have closed the program's folder to everyone; open it to remove it.
    std::filesystem::permissions(base_ + "/batchjpeg", std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(base_, ignored);
  }

  // The variable's value.
  const std::string& base() const { return base_; }

 private:
  const char* variable_;
  std::string base_;
  std::optional<std::string> previous_;
};

class ScopedRuntimeDir : public ScopedEnvFolder {
 public:
  ScopedRuntimeDir() : ScopedEnvFolder("XDG_RUNTIME_DIR", "bj-run") {}
  // Where the private runtime folder will be.
  std::string folder() const { return base() + "/batchjpeg"; }
  // The result lock files and sockets in it, by name (lock-<id>, box-<id>).
  std::set<std::string> EndpointFiles() const {
    std::set<std::string> names;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(folder(), missing)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("lock-", 0) == 0 || name.rfind("box-", 0) == 0) names.insert(name);
    }
    return names;
  }
};

// XDG_CONFIG_HOME, where the settings file lives.
class ScopedConfigHome : public ScopedEnvFolder {
 public:
  ScopedConfigHome() : ScopedEnvFolder("XDG_CONFIG_HOME", "bj-config") {}
  std::string settingsFile() const { return base() + "/batchjpeg/tavrel.ini"; }
};


/*
 * Works out where the private folder belongs, creates it if needed and reports why it cannot be
 * used. PrivateRuntimeDir hands out a path only when Check answers kReady. The checks run on the
 * file system's own bytes, and the path is converted to a program text last.
 */
#include "platform/runtime_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/file_descriptor.h"

namespace bj {

namespace {

std::string RuntimeDirSysPath() {
  const char* base = std::getenv("XDG_RUNTIME_DIR");
  // /run/user/1000 and /run/user/1000/ both give /run/user/1000/batchjpeg; an unset, empty or
  // relative value falls through to /tmp.
  if (base != nullptr && base[0] == '/') {
    std::string path = base;
    if (path.back() != '/') path += '/';
    return path + "batchjpeg";
  }
  return "/tmp/batchjpeg-" + std::to_string(::geteuid());
}

RuntimeDirStatus Check(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return RuntimeDirStatus::kUnavailable;
  // Examine what we opened, not the name, so nothing can be swapped in between.
  const FileDescriptor folder(
      ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.valid()) {
    // Only picks the reason for the refusal; no branch here leads to kReady.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return RuntimeDirStatus::kUnavailable;
    if (S_ISLNK(st.st_mode)) return RuntimeDirStatus::kIsLink;
    if (!S_ISDIR(st.st_mode)) return RuntimeDirStatus::kNotFolder;
    return RuntimeDirStatus::kUnavailable;
  }
  struct stat st {};
  if (::fstat(folder.get(), &st) != 0) return RuntimeDirStatus::kUnavailable;
  if (st.st_uid != ::geteuid()) return RuntimeDirStatus::kNotOwned;
  // Mode 0750 leaves 050 here and is refused.
  if ((st.st_mode & 077) != 0) return RuntimeDirStatus::kOpenToOthers;
  if ((st.st_mode & 0700) != 0700) return RuntimeDirStatus::kUnavailable;
  return RuntimeDirStatus::kReady;
}

}  // namespace

RuntimeDir PrivateRuntimeDir() {
  const std::string sysPath = RuntimeDirSysPath();
  const RuntimeDirStatus status = Check(sysPath);
  if (status != RuntimeDirStatus::kReady) return {status, {}};
  auto text = TextFromUtf8(sysPath + "/");
  if (!text) return {RuntimeDirStatus::kUnavailable, {}};
  return {RuntimeDirStatus::kReady, std::move(*text)};
}

}  // namespace bj

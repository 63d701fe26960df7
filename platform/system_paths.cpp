/*
 * Runs file operations on raw path bytes through POSIX calls and reports failure in the return
 * value. Views are copied into strings first, because the system calls need a terminating zero. An
 * empty path stands for the current folder in Identity and the folder calls, but makes FileSize,
 * Rename and Remove fail.
 */
#include "platform/system_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/input_file.h"

namespace bj::sys {

namespace {

std::string CString(std::string_view path) { return path.empty() ? "." : std::string(path); }

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::optional<Bytes> ReadFile(const std::string& path) {
  return InputFile::OpenSystem(path).ReadAll();
}

std::optional<FileIdentity> Identity(std::string_view path) {
  struct stat info {};
  if (::stat(CString(path).c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

std::int64_t FileSize(std::string_view path) {
  struct stat info {};
  if (path.empty() || ::stat(std::string(path).c_str(), &info) != 0) return -1;
  return static_cast<std::int64_t>(info.st_size);
}

bool MakeFolders(std::string_view folder) {
  const std::string path = CString(folder);
  if (IsFolder(path)) return true;
  // Each folder from the top down; one that another process makes at the same moment
  // is as good as our own.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    // For a/b/c the steps are a, a/b and a/b/c, the last one taken with slash at npos. Starting
    // the search at 1 skips a leading slash, so no step is empty.
    const std::string step = path.substr(0, slash);
    // EEXIST also comes back when a plain file has the name; the next mkdir or the final IsFolder
    // then fails.
    if (::mkdir(step.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  return IsFolder(path);
}

bool IsWritableFolder(std::string_view folder) {
  const std::string path = CString(folder);
  // AT_EACCESS tests the effective user, whose rights count when files are really made.
  return IsFolder(path) && ::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool Symlink(std::string_view target, std::string_view link) {
  return !link.empty() && ::symlink(std::string(target).c_str(), std::string(link).c_str()) == 0;
}

bool Rename(std::string_view from, std::string_view to) {
  return !from.empty() && !to.empty() &&
         ::rename(std::string(from).c_str(), std::string(to).c_str()) == 0;
}

bool Remove(std::string_view path) {
  return !path.empty() && ::unlink(std::string(path).c_str()) == 0;
}

std::string Absolute(std::string_view path) {
  if (!path.empty() && path.front() == '/') return std::string(path);
  char current[PATH_MAX];
  // Without a readable current folder the relative path goes back unchanged.
  if (::getcwd(current, sizeof current) == nullptr) return std::string(path);
  std::string absolute(current);
  if (absolute.back() != '/') absolute += '/';
  return absolute + std::string(path);
}

}  // namespace bj::sys

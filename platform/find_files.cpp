#include "platform/find_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

#include "platform/file.h"
#include "platform/file_names.h"

namespace bj {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool HasExtension(std::string_view name, std::string_view extension) {
  if (name.size() <= extension.size()) return false;
  const std::size_t dot = name.size() - extension.size() - 1;
  if (name[dot] != '.') return false;
  for (std::size_t i = 0; i < extension.size(); ++i) {
    if (AsciiLower(name[dot + 1 + i]) != AsciiLower(extension[i])) return false;
  }
  return true;
}

namespace {

// A link counts as what it points to, as a folder link would show up as a folder in
// a file manager; a dangling link is not a folder.
bool IsFolder(DIR* dir, const dirent& entry) {
  if (entry.d_type == DT_DIR) return true;
  if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return false;
  struct stat info {};
  if (::fstatat(::dirfd(dir), entry.d_name, &info, 0) != 0) return false;
  return S_ISDIR(info.st_mode);
}

// A folder itself, not a link to one.
bool IsRealFolder(DIR* dir, const dirent& entry) {
  if (entry.d_type != DT_UNKNOWN) return entry.d_type == DT_DIR;
  struct stat info {};
  if (::fstatat(::dirfd(dir), entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return S_ISDIR(info.st_mode);
}

}  // namespace

std::vector<std::vector<FoundFile>> FindFiles(std::string_view folder,
                                              std::span<const std::string_view> extensions) {
  const std::optional<std::string> path = SysPath(folder);
  if (!path) return std::vector<std::vector<FoundFile>>(extensions.size());
  return FindSystemFiles(*path, extensions);
}

std::vector<std::vector<FoundFile>> FindSystemFiles(std::string_view systemFolder,
                                                    std::span<const std::string_view> extensions,
                                                    std::vector<FoundFile>* subfolders) {
  std::vector<std::vector<FoundFile>> found(extensions.size());
  const DirHandle dir(::opendir(std::string(systemFolder).c_str()));
  if (!dir) return found;
  // readdir keeps its position in the open handle: one pass over the folder, ending
  // when the listing is exhausted or fails.
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name(entry->d_name);
    if (subfolders != nullptr && IsRealFolder(dir.get(), *entry)) {
      if (name != "." && name != "..") {
        subfolders->push_back({ReadableFileName(name), std::string(name)});
      }
      continue;
    }
    for (std::size_t e = 0; e < extensions.size(); ++e) {
      if (!HasExtension(name, extensions[e])) continue;
      if (IsFolder(dir.get(), *entry)) break;
      found[e].push_back({ReadableFileName(name), std::string(name)});
      break;
    }
  }
  return found;
}

}  // namespace bj

/*
 * Takes both times from a single stat of the converted path, so they always belong to the same
 * file.
 */
#include "platform/file_times.h"

#include <sys/stat.h>

#include "platform/file.h"

namespace bj {

std::optional<FileTimes> FileTimesOf(std::string_view path) {
  const std::optional<std::string> systemPath = SysPath(path);
  struct stat info {};
  if (!systemPath || ::stat(systemPath->c_str(), &info) != 0) return std::nullopt;
  return FileTimes{.accessed = info.st_atim, .modified = info.st_mtim};
}

}  // namespace bj

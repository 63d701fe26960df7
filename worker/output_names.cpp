/*
 * Cuts paths and file names into views and builds the output path from them. TargetPath takes the
 * name after the folder, drops its extension and puts ".jpg" in its place, unless a target name is
 * given. The split functions return views into their argument, which must outlive them.
 */
#include "worker/output_names.h"

namespace bj::worker {

std::pair<std::string_view, std::string_view> SplitFolder(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {std::string_view(), path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string_view FileNamePart(std::string_view path) { return SplitFolder(path).second; }

std::string_view ExtensionPart(std::string_view fileName) {
  std::size_t dot = std::string_view::npos;
  for (std::size_t pos = 0; pos < fileName.size(); ++pos) {
    if (fileName[pos] == '.') {
      dot = pos;
    } else if (fileName[pos] == ' ') {
      // A blank cancels the dot seen so far, but a later dot counts again: "a.b c.png" gives
      // ".png" and "a.b c" gives nothing.
      dot = std::string_view::npos;
    }
  }
  return dot == std::string_view::npos ? std::string_view() : fileName.substr(dot);
}

std::string_view BaseNamePart(std::string_view fileName) {
  return fileName.substr(0, fileName.size() - ExtensionPart(fileName).size());
}

Text TargetPath(std::string_view saveFolder, std::string_view sourcePath,
                std::string_view targetName) {
  Text target(saveFolder);
  // The target name is used as it stands; no extension is added.
  if (!targetName.empty()) return target + Text(targetName);
  target += BaseNamePart(FileNamePart(sourcePath));
  target += ".jpg";
  return target;
}

}  // namespace bj::worker

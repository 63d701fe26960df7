#include "worker/output_names.h"

namespace bj::worker {

namespace {

bool IsJpgExtension(std::string_view extension) {
  if (extension.size() != 4 || extension[0] != '.') return false;
  const char* jpg = "jpg";
  for (std::size_t i = 0; i < 3; ++i) {
    const char c = extension[i + 1];
    if (c != jpg[i] && c != jpg[i] - 'a' + 'A') return false;
  }
  return true;
}

}  // namespace

std::string_view FileNamePart(std::string_view path) {
  std::size_t start = 0;
  for (std::size_t pos = 0; pos < path.size(); pos += CharStep(path, pos)) {
    if (path[pos] == '/') start = pos + 1;
  }
  return path.substr(start);
}

std::string_view ExtensionPart(std::string_view fileName) {
  std::size_t dot = std::string_view::npos;
  for (std::size_t pos = 0; pos < fileName.size(); pos += CharStep(fileName, pos)) {
    if (fileName[pos] == '.') {
      dot = pos;
    } else if (fileName[pos] == ' ') {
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
  if (!targetName.empty()) return target + Text(targetName);
  target += BaseNamePart(FileNamePart(sourcePath));
  target += ".jpg";
  return target;
}

Text IntermediatePath(std::string_view saveFolder, std::string_view sourcePath,
                      std::string_view targetName) {
  const std::string_view fileName = FileNamePart(sourcePath);
  if (IsJpgExtension(ExtensionPart(fileName))) {
    return TargetPath(saveFolder, sourcePath, targetName);
  }
  Text intermediate(saveFolder);
  intermediate += fileName;
  return intermediate;
}

}  // namespace bj::worker

#include "main/preview/preview_paths.h"

namespace bj::preview {

// "/" and "." are below every GB18030 trail byte, so a plain byte search cannot land
// inside a multi-byte character.
Text FileNameOf(std::string_view path, bool withExtension) {
  const std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (!withExtension) {
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);
  }
  return Text(name);
}

Text PreviewResultPath(std::string_view folder, std::string_view path) {
  Text result(folder);
  result += FileNameOf(path, false);
  result += "_1.jpg";
  return result;
}

}  // namespace bj::preview

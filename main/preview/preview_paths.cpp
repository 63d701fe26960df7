/*
 * Joins the parts as plain text, so folder must already end in a separator; the disk isn't
 * touched.
 */
#include "main/preview/preview_paths.h"

#include "worker/output_names.h"

namespace bj::preview {

Text PreviewResultPath(std::string_view folder, std::string_view path) {
  Text result(folder);
  result += worker::BaseNamePart(worker::FileNamePart(path));
  result += "_1.jpg";
  return result;
}

}  // namespace bj::preview

#include "main/preview/preview_sizes.h"

namespace bj::preview {

Text SizeLabelText(std::int64_t sizeInBytes) { return IntToText(sizeInBytes / 1024) + " KB"; }

Text ResultLabelText(std::int64_t sizeInBytes, const std::optional<worker::SizeChoice>& choice) {
  Text text = SizeLabelText(sizeInBytes);
  if (choice) text += worker::SizeChoiceText(*choice);
  return text;
}

}  // namespace bj::preview

/*
 * Builds the size labels with integer division, which truncates toward zero: 2047 bytes read "1
 * KB", and -1 gives 0.
 */
#include "main/preview/preview_sizes.h"

#include "main/toolkit/window_text.h"

namespace bj::preview {

Text SizeLabelText(std::int64_t sizeInBytes) { return IntToText(sizeInBytes / 1024) + " KB"; }

Text ShownSizeChoice(const worker::SizeChoice& choice) {
  // A width of 0 or less stands for a picture that was not scaled, so only the quality is named.
  if (choice.width > 0) {
    return WindowText::Tr("（质量 %1，缩小为 %2×%3）",
                          {IntToText(choice.quality), IntToText(choice.width),
                           IntToText(choice.height)});
  }
  return WindowText::Tr("（质量 %1）", {IntToText(choice.quality)});
}

Text ResultLabelText(std::int64_t sizeInBytes, const std::optional<worker::SizeChoice>& choice) {
  Text text = SizeLabelText(sizeInBytes);
  if (choice) text += ShownSizeChoice(*choice);
  return text;
}

}  // namespace bj::preview

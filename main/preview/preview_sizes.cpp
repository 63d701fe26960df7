#include "main/preview/preview_sizes.h"

namespace bj::preview {

Text SizeLabelText(std::int64_t sizeInBytes) { return IntToText(sizeInBytes / 1024) + " KB"; }

}  // namespace bj::preview

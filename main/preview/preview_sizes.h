// The text of the preview's size labels.
#pragma once

#include <cstdint>

#include "platform/text.h"

namespace bj::preview {

// "<size / 1024, fraction dropped> KB"; a missing file (-1) reads "0 KB".
Text SizeLabelText(std::int64_t sizeInBytes);

}  // namespace bj::preview

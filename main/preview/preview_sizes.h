// The small numeric rules of the preview: rounding of sizes in KB, the height of a
// picture redrawn with its proportions kept, and the size label text.
#pragma once

#include <cstdint>

#include "platform/text.h"

namespace bj::preview {

// Nearest whole number with halves going up; the fraction is taken after adding 1e-12
// so that a value computed as 0.49999999999999994 still counts as a half.
std::int64_t RoundHalfUp(double value);

// A file size in whole KB by RoundHalfUp; a size that cannot be read (negative) is 0.
std::int64_t RoundedKb(std::int64_t sizeInBytes);

// The height of a picture of height x width redrawn to maxWidth with its proportions
// kept. The ratio is held in single precision on purpose: 1547 x 1200 to width 600
// gives 773.50001 and so 774, as the batch's own redraws do. width must be positive.
std::int32_t KeepAspectHeight(std::int32_t height, std::int32_t width, std::int32_t maxWidth);

// "<size / 1024, fraction dropped> KB"; a missing file (-1) reads "0 KB".
Text SizeLabelText(std::int64_t sizeInBytes);

}  // namespace bj::preview

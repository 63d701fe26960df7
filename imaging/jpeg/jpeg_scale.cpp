/*
 * Tries the eighths from 1 upwards and stops at the first that covers both minimums.
 */
#include "imaging/jpeg/jpeg_scale.h"

#include <cstdint>

namespace bj::imaging {

int JpegScaleNumerator(int width, int height, int minWidth, int minHeight) {
  if (minWidth <= 0 && minHeight <= 0) return 8;
  for (int numerator = 1; numerator < 8; ++numerator) {
    // libjpeg's own rounding of a scaled size: up.
    const std::int64_t scaledWidth = (std::int64_t{width} * numerator + 7) / 8;
    // A height of 1001 at 1/8 gives (1001 + 7) / 8 = 126, not 125.
    const std::int64_t scaledHeight = (std::int64_t{height} * numerator + 7) / 8;
    if (scaledWidth >= minWidth && scaledHeight >= minHeight) return numerator;
  }
  return 8;
}

}  // namespace bj::imaging

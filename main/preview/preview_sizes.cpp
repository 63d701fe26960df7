#include "main/preview/preview_sizes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bj::preview {

std::int64_t RoundHalfUp(double value) {
  const double nudged = value + 1e-12;
  const double whole = std::floor(nudged);
  return static_cast<std::int64_t>(nudged - whole >= 0.5 ? whole + 1 : whole);
}

std::int64_t RoundedKb(std::int64_t sizeInBytes) {
  if (sizeInBytes < 0) return 0;
  return RoundHalfUp(static_cast<double>(sizeInBytes) / 1024.0);
}

std::int32_t KeepAspectHeight(std::int32_t height, std::int32_t width, std::int32_t maxWidth) {
  const float ratio = static_cast<float>(static_cast<double>(height) / static_cast<double>(width));
  // |ratio * maxWidth| stays below 2^62, so the 64-bit rounding cannot overflow; a
  // negative maximum typed by the user must still give a 32-bit value.
  const std::int64_t target = RoundHalfUp(static_cast<double>(ratio) * maxWidth);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      target, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

Text SizeLabelText(std::int64_t sizeInBytes) { return IntToText(sizeInBytes / 1024) + " KB"; }

}  // namespace bj::preview

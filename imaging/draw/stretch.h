// Resampling a picture into a rectangle of another size: area averaging in a
// direction that shrinks, bilinear in one that grows, so the rectangle is filled
// exactly and a reduced photograph keeps every source pixel's share.
#pragma once

#include <cstdint>
#include <functional>

namespace bj::imaging {

// The rectangle is width x height pixels; only its part [left, right) x [top, bottom)
// is computed (the part that lands on the surface).
struct StretchTarget {
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Source rows with `channels` (1 to 4) bytes per pixel, top row first: the function
// returns row y, either its own memory or `scratch` (width x channels bytes) filled.
using StretchSource = std::function<const std::uint8_t*(int y, std::uint8_t* scratch)>;
// Receives row y of the rectangle, columns left to right - 1, `channels` bytes each.
using StretchSink = std::function<void(int y, const std::uint8_t* values)>;

// False when the work memory cannot be had (nothing is then delivered).
bool Stretch(int sourceWidth, int sourceHeight, int channels, const StretchSource& source,
             const StretchTarget& target, const StretchSink& sink);

}  // namespace bj::imaging

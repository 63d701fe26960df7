// JPEG decoding through libjpeg. Errors never leave the library by longjmp into C++
// frames with destructors, and the library never prints or exits.
#pragma once

#include <optional>
#include <span>

#include "imaging/raster.h"

namespace bj::imaging {

// Grey pictures give 1 channel, colour (YCbCr/RGB) 3; any other colour space (CMYK,
// YCCK) gives nothing. With minWidth/minHeight above 0 the picture is decoded at the
// smallest DCT scale whose result is still at least that large (the full size when no
// scale is), so a redraw to a small rectangle skips most of the work. A picture whose
// full-size raster is beyond what the program holds gives nothing at every scale.
std::optional<Raster> DecodeJpeg(std::span<const std::uint8_t> bytes, int minWidth = 0,
                                 int minHeight = 0);

// Width and height from the header alone; empty when the header does not read.
struct PictureSize {
  int width = 0;
  int height = 0;
};
std::optional<PictureSize> ReadJpegSize(std::span<const std::uint8_t> bytes);

// The full size exactly when DecodeJpeg would give a picture, without decoding the
// pixels of a single-scan (baseline) file: a header that reads is not enough, since a
// table or a later scan can still be refused.
std::optional<PictureSize> ProbeJpeg(std::span<const std::uint8_t> bytes);

// The scale (numerator over 8) that DecodeJpeg uses for a picture of that size; 8
// when neither minimum is above 0.
int JpegScaleNumerator(int width, int height, int minWidth, int minHeight);

}  // namespace bj::imaging

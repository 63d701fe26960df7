// JPEG decoding through libjpeg, for the picture loader. Errors never leave the library
// by longjmp into C++ frames with destructors, and the library never prints or exits.
#pragma once

#include <optional>
#include <span>

#include "imaging/core/byte_source.h"
#include "imaging/core/picture_size.h"
#include "imaging/core/raster.h"

namespace bj::imaging {

// The picture as a viewer shows it: turned upright by its Exif Orientation, its colours
// converted to sRGB through its embedded profile (CMYK and YCCK too, through the plain
// arithmetic of inks when they carry no usable profile). Grey pictures give 1 channel,
// every other 3. With minWidth/minHeight above 0 (sides of the upright picture) it is
// decoded at the smallest DCT scale whose result is still at least that large (the
// full size when no scale is), so a redraw to a small rectangle skips most of the work.
// A picture whose full-size raster is beyond what the program holds gives nothing at
// every scale. Missing or corrupt scan data is filled in the way the library recovers
// from it, and the raster is marked damaged.
std::optional<Raster> DecodeJpeg(ByteSource& source, int minWidth = 0, int minHeight = 0);
std::optional<Raster> DecodeJpeg(std::span<const std::uint8_t> bytes, int minWidth = 0,
                                 int minHeight = 0);

// The size a full decode gives (upright), from the header alone: no scan is read, so
// asking the size of a progressive photograph costs no more than of a baseline one.
// Empty when the header does not read or DecodeJpeg refuses the picture outright (colour
// space, size); a picture whose scans turn out to be unreadable still has its size.
std::optional<PictureSize> ReadJpegSize(ByteSource& source);
std::optional<PictureSize> ReadJpegSize(std::span<const std::uint8_t> bytes);

}  // namespace bj::imaging

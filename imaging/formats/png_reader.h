// PNG decoding through libpng, in the forms the program needs: the picture loader and the
// JPEG conversion blend transparency onto white and convert the colours of a file with
// an ICC profile to sRGB, the conversion correcting the gamma of a file without one for
// a 2.2 display; an icon keeps its alpha.
#pragma once

#include <optional>
#include <span>

#include "imaging/core/picture_size.h"
#include "imaging/core/raster.h"

namespace bj::imaging {

enum class PngUse {
  Display,     // alpha blended onto white, profile to sRGB, no gamma correction
  Conversion,  // the same, but without a profile that converts, gamma for display 2.2 (file
               // gamma from sRGB/gAMA, else 0.45455)
  KeepAlpha,   // always RGBA (4 channels), as stored: an icon's image
};

// 1 channel for grey, 3 for colour (4 with KeepAlpha); 16-bit samples reduced to 8; a
// palette's transparent entries count as alpha.
// Empty on any failure. `damaged`, when given, tells whether the failure was a file
// whose header reads but whose data is cut short or corrupt (a checksum, a broken
// compressed stream), as opposed to a file that is no PNG the program reads.
std::optional<Raster> DecodePng(std::span<const std::uint8_t> bytes, PngUse use,
                                bool* damaged = nullptr);

// The size its header chunk claims, however large (DecodePng refuses more pixels than
// the program holds). Empty when the bytes do not start as a PNG does.
std::optional<PictureSize> ReadPngSize(std::span<const std::uint8_t> bytes);

}  // namespace bj::imaging

// PNG decoding through libpng, in the forms the program needs: a picture as it is shown
// and converted, its transparency blended onto white and its colours brought to sRGB by
// what its chunks name; an icon's image as stored, with its alpha.
#pragma once

#include <optional>
#include <span>

#include "imaging/core/picture_size.h"
#include "imaging/core/raster.h"

namespace bj::imaging {

enum class PngUse {
  AsShown,    // alpha blended onto white; to sRGB through PngColourProfile (iCCP, sRGB, gAMA
              // and cHRM, as a browser reads them)
  KeepAlpha,  // always RGBA (4 channels), as stored: an icon's image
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

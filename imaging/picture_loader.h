// The picture loader's core on bytes in memory: which format the first bytes name,
// and the decoding of each. Files and their cache are in picture.cpp.
#pragma once

#include <optional>
#include <span>

#include "imaging/jpeg_reader.h"
#include "imaging/raster.h"

namespace bj::imaging {

enum class PictureFormat { None, Bmp, Jpeg, Png, Icon, Cursor, Gif, Pcx8, Pcx1 };

// By the first 8 bytes only; fewer than 8 bytes are no picture.
PictureFormat RecognisePicture(std::span<const std::uint8_t> bytes);

// The picture as it is drawn: 1 grey, 3 RGB, or 4 RGBA where alpha lets through what
// the picture is drawn over (icons, transparent GIFs); a PNG's alpha is blended onto
// white. A JPEG is decoded at the smallest DCT scale still at least minWidth x
// minHeight (0: full size); every other format at its own size.
std::optional<Raster> DecodePicture(std::span<const std::uint8_t> bytes, int minWidth = 0,
                                    int minHeight = 0);

// What a size query learns from the bytes: the full size exactly when DecodePicture
// gives a picture. Formats that cannot be checked without decoding hand their full
// decode over in `decoded` so it need not be done again; a baseline JPEG is checked
// without decoding its pixels.
struct PictureProbe {
  std::optional<PictureSize> size;
  std::optional<Raster> decoded;
};
PictureProbe ProbePicture(std::span<const std::uint8_t> bytes);

}  // namespace bj::imaging

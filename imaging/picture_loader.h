// The picture loader's core on bytes: which format the first bytes name, and the
// decoding of each. Files and their cache are in picture.cpp and picture_cache.cpp.
#pragma once

#include <optional>
#include <span>

#include "imaging/byte_source.h"
#include "imaging/jpeg_reader.h"
#include "imaging/raster.h"

namespace bj::imaging {

enum class PictureFormat { None, Bmp, Jpeg, Png, Icon, Cursor, Gif, Pcx8, Pcx1, Tiff, Heif, Webp };

// By the first bytes: 8 of them for the formats of old; a TIFF by its 4-byte header, a
// WebP by its 12, a HEIF by the brands of its file type box. Fewer than 8 bytes are no
// picture.
PictureFormat RecognisePicture(std::span<const std::uint8_t> bytes);

// The picture as it is drawn: 1 grey, 3 RGB, or 4 RGBA where alpha lets through what
// the picture is drawn over (icons, transparent GIFs); the alpha of a PNG, TIFF, HEIF or
// WebP is blended onto white. A JPEG is decoded at the smallest DCT scale still at least minWidth x
// minHeight (0: full size); every other format at its own size.
std::optional<Raster> DecodePicture(std::span<const std::uint8_t> bytes, int minWidth = 0,
                                    int minHeight = 0);
// The same from a source read in pieces: a JPEG is decoded as it is read, any other
// format read whole first.
std::optional<Raster> DecodePicture(ByteSource& source, int minWidth = 0, int minHeight = 0);

// What a size query learns from a file: the full size, exactly what DecodePicture
// gives. A JPEG's comes from its header alone (see ReadJpegSize), so a JPEG whose scans
// turn out to be unreadable still has one; so do a TIFF's, a HEIF's and a WebP's, from
// their tags, boxes and chunks, whose pictures are the slowest to decode. The other
// formats are decoded whole, and hand the decode over in `decoded` so it need not be
// done again.
struct PictureProbe {
  std::optional<PictureSize> size;
  std::optional<Raster> decoded;
};
PictureProbe ProbePicture(ByteSource& source);

}  // namespace bj::imaging

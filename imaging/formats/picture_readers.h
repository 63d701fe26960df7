// Every picture format the program reads, in one table. An entry is one format: how its
// files are recognised (by their first bytes, never by their names), the picture's size
// from the header alone, its decoding (whole, or scaled where the library can), and the
// photo information it carries. Its decoding also brings the colours to sRGB the way
// the format names them (an ICC profile, a PNG's gAMA and cHRM, a HEIF's nclx box, a
// camera's Exif Adobe RGB mark). One dispatcher picks the entry, and every caller goes
// through it: the conversion, the resize, the size search and the preview, so that a
// file is the same picture to each of them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "imaging/core/byte_source.h"
#include "imaging/core/picture_size.h"
#include "imaging/core/raster.h"
#include "imaging/metadata/photo_segments.h"

namespace bj::imaging {

enum class PictureFormat { kBmp, kJpeg, kPng, kIcon, kGif, kPcx, kTiff, kHeif, kWebp };

// What a decoding is asked for.
struct DecodeRequest {
  // The smallest picture that serves (sides of the upright picture; 0: the full size). A
  // reader whose library can decode at a smaller scale (JPEG's DCT scaling) stops at the
  // smallest that is still at least this large; every other gives the full size.
  int minWidth = 0;
  int minHeight = 0;
  // A picture whose header claims a longer side is refused as too large before anything
  // is decoded (0: no such limit; the program's own pixel limit holds always).
  int maxSide = 0;
};

struct PictureReader {
  PictureFormat format;
  // Whether a file's first bytes (at least 8) are this format's.
  bool (*recognises)(std::span<const std::uint8_t> head);
  // The size its decoding gives (upright), from the header alone, however large; empty
  // when the header does not read or the reader refuses the picture outright. Null for
  // a format whose header does not tell (an icon's largest image).
  std::optional<PictureSize> (*readSize)(ByteSource& file);
  // Whether a size query asks readSize rather than decoding: so for the formats whose
  // decoding is slow (a JPEG's scans, a TIFF's strips, a HEIF's or WebP's codec), while
  // a quick one is decoded at once and the picture kept for the redraw that follows.
  bool sizeFromHeader;
  // The picture as a viewer shows it: upright, in sRGB; 1 channel for grey, 3 for
  // colour, 4 where alpha lets through what it is drawn over (an icon's mask, a GIF's
  // transparent colour; the alpha of every other format is blended onto white). Marked
  // damaged where the decoder filled in missing data. Empty on failure, `failure`
  // telling why.
  std::optional<Raster> (*decode)(ByteSource& file, const DecodeRequest& request,
                                  DecodeFailure& failure);
  // The photo information the file carries, as a JPEG holds it; none when it has none
  // (or the format keeps none).
  SourcePhotoInfo (*readPhotoInfo)(ByteSource& file);
};

// The reader that takes a file opening with `head`; null for fewer than 8 bytes and for
// a file that no reader recognises.
const PictureReader* FindPictureReader(std::span<const std::uint8_t> head);

// The picture of the source, as its reader decodes it; empty when no reader takes it or
// it does not decode, `failure` (when given) telling why.
std::optional<Raster> DecodePicture(ByteSource& source, const DecodeRequest& request = {},
                                    DecodeFailure* failure = nullptr);
std::optional<Raster> DecodePicture(std::span<const std::uint8_t> bytes,
                                    const DecodeRequest& request = {},
                                    DecodeFailure* failure = nullptr);

// What a size query learns from a file: the full size, exactly what DecodePicture
// gives. A reader with sizeFromHeader answers from the header alone, so a JPEG whose
// scans turn out to be unreadable still has a size; every other picture is decoded
// whole, and the decoding handed over in `decoded` so it need not be done again.
struct PictureProbe {
  std::optional<PictureSize> size;
  std::optional<Raster> decoded;
};
PictureProbe ProbePicture(ByteSource& source);

// The photo information of the source; none when no reader takes it.
std::optional<SourcePhotoInfo> ReadPhotoInfo(ByteSource& source);

}  // namespace bj::imaging

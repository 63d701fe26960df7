// The JPEG conversion that both programs use for their output files.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "imaging/surface.h"
#include "platform/text.h"

namespace bj::imaging {

enum ConvertResult : std::int32_t {
  kConvertOk = 1,
  kConvertKeptOriginal = 2,  // a success: the source's own bytes, smaller than the JPEG
  kConvertNoSource = -1,
  kConvertUnsupported = -3,
  kConvertEncodeError = -4,
  kConvertBadParameter = -7,
  kConvertCannotWrite = -8,  // the target cannot be created or written
  kConvertDiskFull = -9,     // no space or quota left, or the file is too large
  kConvertDamaged = -10,     // the decoder found missing or corrupt data
  kConvertUnreadable = -11,  // the source exists but cannot be opened or read
  kConvertTooLarge = -12,    // the picture claims more pixels than the program holds
};

// What a conversion does beyond the re-encode, by the user's choice.
struct ConvertOptions {
  // The output carries a JPEG source's photo information: its Exif (marked upright, and
  // without the thumbnail, which would show the old quality), XMP and IPTC, and its ICC
  // profile when the colours were not converted from it.
  bool keepMetadata = false;
  // A JPEG source whose conversion at its own size would be larger than itself is kept:
  // the target gets the source's own bytes (a target that is the source is left as it
  // is), and the result is kConvertKeptOriginal.
  bool keepLarger = false;
};

// Reads the source by content (JPEG, BMP, TIFF, PNG, PCX, GIF, HEIF and AVIF, WebP) and
// writes a baseline JPEG with the JFIF header and, by choice, the source's photo
// information (a JPEG's; a HEIF's or WebP's Exif and XMP). The picture is
// written as a viewer shows the source: turned upright by its Exif Orientation (TIFF's
// own tag, a HEIF's own turn and mirror), its colours converted to sRGB through its ICC
// profile (a HEIF's nclx colours too), CMYK converted too, transparency blended onto
// white. A JPEG source is decoded as it is read, row by row
// into the encoder (a turned one into the upright picture first), so neither its file
// nor more than its picture is held. Anything that is not a regular file is refused
// before a byte of it is read. The target is written as an unnamed file beside it and
// replaces the target only once the whole JPEG is written, so a failure leaves an
// existing target as it was, and the target may be the source itself.
std::int32_t ConvertToJpeg(std::string_view sourcePath, std::string_view targetPath,
                           bool greyOutput, std::int32_t quality, bool optimisedCoding,
                           std::int32_t smoothing, const ConvertOptions& options = {});

// The same for a source file's bytes in memory, the JPEG into `jpeg` (emptied first; it
// holds a whole JPEG only with kConvertOk, and the source's bytes with
// kConvertKeptOriginal). Quality and smoothing are checked as above.
std::int32_t ConvertToJpeg(std::span<const std::uint8_t> source, Bytes& jpeg, bool greyOutput,
                           std::int32_t quality, bool optimisedCoding, std::int32_t smoothing,
                           const ConvertOptions& options = {});

// The drawing surface's pixels at its own size, written to the target as the path form
// writes: the same file as converting the BMP that ReadBackBitmap (0, 0) gives, without
// making it. With keepMetadata the output carries the photo information of
// `redrawnFrom`, the picture the surface holds a redraw of; keepLarger does not apply to
// a redrawn picture.
std::int32_t ConvertToJpeg(const Surface& surface, std::string_view targetPath, bool greyOutput,
                           std::int32_t quality, bool optimisedCoding, std::int32_t smoothing,
                           const ConvertOptions& options = {}, std::string_view redrawnFrom = {});

}  // namespace bj::imaging

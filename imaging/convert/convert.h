// The JPEG conversion that both programs use for their output files.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "imaging/draw/surface.h"
#include "platform/file_times.h"
#include "platform/input_file.h"
#include "platform/text.h"

namespace bj::imaging {

enum ConvertResult : std::int32_t {
  kConvertOk = 1,
  kConvertKeptOriginal = 2,  // a success: the source's own picture, smaller than the JPEG
  kConvertAlreadyAtQuality = 3,  // a success: the source's own picture, already as coarse
  kConvertUnknown = 0,
  kConvertNoSource = -1,
  kConvertOutOfMemory = -2,
  kConvertUnsupported = -3,
  kConvertEncodeError = -4,
  kConvertEncodeOutOfMemory = -6,
  kConvertBadParameter = -7,
  kConvertCannotWrite = -8,  // the target cannot be created or written
  kConvertDiskFull = -9,     // no space or quota left, or the file is too large
  kConvertDamaged = -10,     // the decoder found missing or corrupt data
  kConvertUnreadable = -11,  // the source exists but cannot be opened or read
  kConvertTooLarge = -12,    // the picture claims more pixels than the program holds
  kConvertBeyondLimit = -13,  // no JPEG of the picture fits the size limit
};

// What a conversion does beyond the re-encode, by the user's choice.
struct ConvertOptions {
  // The output carries the source's photo information (a JPEG's segments; a PNG's,
  // TIFF's, HEIF's or WebP's Exif, XMP and IPTC): its Exif (marked upright, and without
  // the thumbnail, which would show the old quality), XMP and IPTC, and its ICC profile
  // when the colours were not converted from it.
  bool keepMetadata = false;
  // A JPEG source whose conversion at its own size would be larger than itself is kept,
  // and the result is kConvertKeptOriginal.
  bool keepLarger = false;
  // A JPEG source already quantised at least as coarsely as the quality asks (by the
  // libjpeg quality its luminance table comes nearest) is kept rather than encoded a
  // second time, and the result is kConvertAlreadyAtQuality.
  bool keepAtQuality = false;
  // The dates a written target gets (those of its source, taken before the source was
  // read), set before it replaces the target; none: the time it is written.
  std::optional<FileTimes> targetTimes = std::nullopt;
};

// The result code of a conversion whose source could not be opened, by what opening it
// found (any status but kOpen): missing, no regular file (unsupported), or unreadable.
std::int32_t SourceOpenFailure(InputFile::Status status);

// Keeping a JPEG source writes its own compressed picture unchanged (lossless_jpeg.h):
// decoded, the output's pixels are exactly the source's. It carries exactly what a
// converted output would (nothing by default, the photo information by choice), so a
// kept file shares no more than a converted one. Only a source whose picture as stored
// already shows what the conversion would is kept: one that needs no colour conversion
// (no profile but sRGB, not CMYK) and is upright, or turns upright without loss. Any
// other is converted, whatever its size. A target that is the source is replaced by the
// kept form, and left untouched when that is the very same bytes.


// Reads the source by content, through the reader table (formats/picture_readers.h), and
// writes a baseline JPEG with the JFIF header and, by choice, the source's photo
// information. The picture is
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
// holds a whole JPEG only with a success, the kept form of the source when one was
// kept). Quality and smoothing are checked as above.
std::int32_t ConvertToJpeg(std::span<const std::uint8_t> source, Bytes& jpeg, bool greyOutput,
                           std::int32_t quality, bool optimisedCoding, std::int32_t smoothing,
                           const ConvertOptions& options = {});

// The drawing surface's pixels at its own size, written to the target as the path form
// writes: the same file as converting the BMP that ReadBackBitmap (0, 0) gives, without
// making it. With keepMetadata the output carries the photo information of
// `redrawnFrom`, the picture the surface holds a redraw of; a redrawn picture is never
// kept.
std::int32_t ConvertToJpeg(const Surface& surface, std::string_view targetPath, bool greyOutput,
                           std::int32_t quality, bool optimisedCoding, std::int32_t smoothing,
                           const ConvertOptions& options = {}, std::string_view redrawnFrom = {});

}  // namespace bj::imaging

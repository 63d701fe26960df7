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
  kConvertNoSource = -1,
  kConvertUnsupported = -3,
  kConvertEncodeError = -4,
  kConvertBadParameter = -7,
  kConvertCannotWrite = -8,  // the target cannot be created or written
  kConvertDiskFull = -9,     // no space or quota left, or the file is too large
  kConvertDamaged = -10,     // the decoder found missing or corrupt data
  kConvertUnreadable = -11,  // the source exists but cannot be opened or read
};

// Reads the source by content (JPEG, BMP, TIFF, PNG, PCX) and writes a baseline JPEG
// with the JFIF header only. A JPEG source is decoded as it is read, row by row into
// the encoder, so neither its file nor its pixels are ever held whole. Anything that is
// not a regular file is refused before a byte of it is read. The target is written
// under a temporary name beside it and replaces the target only once the whole JPEG is
// written, so a failure leaves an existing target as it was, and the target may be the
// source itself.
std::int32_t ConvertToJpeg(std::string_view sourcePath, std::string_view targetPath,
                           bool greyOutput, std::int32_t quality, bool optimisedCoding,
                           std::int32_t smoothing);

// The same for a source file's bytes in memory, the JPEG into `jpeg` (emptied first; it
// holds a whole JPEG only with kConvertOk). Quality and smoothing are checked as above.
std::int32_t ConvertToJpeg(std::span<const std::uint8_t> source, Bytes& jpeg, bool greyOutput,
                           std::int32_t quality, bool optimisedCoding, std::int32_t smoothing);

// The drawing surface's pixels at its own size, written to the target as the path form
// writes: the same file as converting the BMP that ReadBackBitmap (0, 0) gives, without
// making it.
std::int32_t ConvertToJpeg(const Surface& surface, std::string_view targetPath, bool greyOutput,
                           std::int32_t quality, bool optimisedCoding, std::int32_t smoothing);

}  // namespace bj::imaging

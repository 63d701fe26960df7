// What the conversion's steps tell one another beyond the result codes of convert.h, and
// the rules they share.
#pragma once

#include <cstdint>
#include <limits>

#include "imaging/core/raster.h"
#include "imaging/jpeg/jpeg_error.h"  // jpeglib.h, with what it needs declared before it

namespace bj::imaging {

// The output refused a piece: only the caller knows what that means (a file's error,
// or memory running out).
inline constexpr std::int32_t kOutputRefused = std::numeric_limits<std::int32_t>::min();

// The source is to be kept without encoding it: the caller writes its picture.
inline constexpr std::int32_t kKeepWanted = std::numeric_limits<std::int32_t>::min() + 1;

// The longest side a JPEG holds.
inline constexpr int kMaxJpegSide = JPEG_MAX_DIMENSION;

// Quality and smoothing within 1 to 100 and 0 to 100.
bool ValidSettings(std::int32_t quality, std::int32_t smoothing);

// A picture the program holds, and a JPEG can be as large.
bool Encodable(std::int64_t width, std::int64_t height);

// The result code of a reader's failure.
std::int32_t CodeOf(DecodeFailure failure);

}  // namespace bj::imaging

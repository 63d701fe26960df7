// A JPEG source kept rather than encoded again: its own compressed picture written to
// the target without decoding it (jpeg/lossless_jpeg.h), turned upright without loss
// where it must be, carrying what a converted output would carry.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "imaging/convert/jpeg_to_jpeg.h"
#include "platform/file_times.h"

namespace bj::imaging {

// The source's own picture as the target, the result `kept` once written. None when it
// cannot be kept losslessly, or its kept form would be no smaller than `smallerThan`
// bytes: the source is then to be converted. A target that is the source is left
// untouched when the kept form is the very same bytes.
std::optional<std::int32_t> KeepSource(std::string_view sourcePath, std::string_view targetPath,
                                       const std::optional<FileTimes>& times,
                                       const JpegKeeping& keeping, std::int32_t kept,
                                       std::int64_t smallerThan = INT64_MAX);

}  // namespace bj::imaging

// The conversion of one source, whatever it is read from and written to: the reader
// table picks the source's reader; a JPEG is converted as it is read (jpeg_to_jpeg.h),
// every other picture decoded whole as the size search sees it (conversion_picture.h)
// and encoded.
#pragma once

#include <cstdint>

#include "imaging/convert/convert.h"
#include "imaging/convert/jpeg_to_jpeg.h"
#include "imaging/core/byte_source.h"
#include "imaging/jpeg/jpeg_writer.h"

namespace bj::imaging {

// A result code of convert.h, kOutputRefused when the output refused a piece, or
// kKeepWanted (with `keeping` telling how) when a JPEG source is to be kept as it is.
std::int32_t ConvertSource(ByteSource& source, const JpegSettings& settings,
                           const ConvertOptions& options, JpegOutput& output, JpegKeeping& keeping);

}  // namespace bj::imaging

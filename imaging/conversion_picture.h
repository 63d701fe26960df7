// The conversion's steps apart, for a caller that encodes one source more than once:
// the source decoded as the conversion sees it, and a finished JPEG written to a target
// as the conversion writes its own.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "imaging/byte_source.h"
#include "imaging/photo_segments.h"
#include "imaging/raster.h"

namespace bj::imaging {

struct ConversionPicture {
  std::int32_t code = 0;  // kConvertOk, or the failure the conversion would report
  Raster raster;          // upright, in sRGB, transparency blended: what the encoder is fed
  bool jpegSource = false;
  // With keepMetadata, what the conversion would write of the source's photo information.
  PhotoSegments photoInfo;
};

// The whole picture of a source, read as ConvertToJpeg reads it.
ConversionPicture DecodeForConversion(ByteSource& source, bool keepMetadata);

// The photo information the conversion of the picture at `path` would carry (for the
// redraw of that picture); empty for a source that is no JPEG.
PhotoSegments PhotoInfoForRedraw(std::string_view path);

// The JPEG bytes as the target: written unnamed beside it and put in its place only
// when whole. kConvertOk, or the failure the conversion reports for the target.
std::int32_t WriteJpegFile(std::string_view targetPath, std::span<const std::uint8_t> jpeg);

}  // namespace bj::imaging

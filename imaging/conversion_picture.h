// The conversion's steps apart, for a caller that encodes one source more than once:
// the source decoded as the conversion sees it, and a finished JPEG written to a target
// as the conversion writes its own.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "imaging/byte_source.h"
#include "imaging/photo_segments.h"
#include "imaging/raster.h"
#include "platform/file_times.h"

namespace bj::imaging {

// A source's photo information, as the source holds it.
struct SourcePhotoInfo {
  PhotoSegments segments;
  // Whether the pixels were converted to sRGB from the source's colours (always so for
  // the formats after JPEG): the profile then stays behind.
  bool coloursConverted = true;

  // What an output of width x height carries of it.
  PhotoSegments ForOutput(int width, int height) const {
    return SegmentsForOutput(segments, {width, height, coloursConverted});
  }
};

struct ConversionPicture {
  std::int32_t code = 0;  // kConvertOk, or the failure the conversion would report
  Raster raster;          // upright, in sRGB, transparency blended: what the encoder is fed
  bool jpegSource = false;
  // For a JPEG source whose colours need no conversion, the libjpeg quality its
  // luminance table comes nearest; 0 otherwise.
  int sourceQuality = 0;
  // With keepMetadata, the source's photo information.
  SourcePhotoInfo photoInfo;
};

// The whole picture of a source, read as ConvertToJpeg reads it.
ConversionPicture DecodeForConversion(ByteSource& source, bool keepMetadata);

// The photo information of the picture at `path` (for a redraw of that picture); none
// when it cannot be read.
std::optional<SourcePhotoInfo> ReadSourcePhotoInfo(std::string_view path);

// The JPEG bytes as the target: written unnamed beside it and put in its place only
// when whole, with `times` as its dates when given. kConvertOk, or the failure the
// conversion reports for the target.
std::int32_t WriteJpegFile(std::string_view targetPath, std::span<const std::uint8_t> jpeg,
                           const std::optional<FileTimes>& times = std::nullopt);

}  // namespace bj::imaging

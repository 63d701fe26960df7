// A source decoded whole, as the conversion sees it: for a caller that encodes one source
// more than once (the size search), and for the conversion of every format but JPEG,
// which it converts as it reads (jpeg_to_jpeg.h). A finished JPEG goes to its target as
// the conversion writes its own (target_file.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "imaging/core/byte_source.h"
#include "imaging/core/raster.h"
#include "imaging/metadata/photo_segments.h"

namespace bj::imaging {

struct ConversionPicture {
  std::int32_t code = 0;  // kConvertOk, or the failure the conversion would report
  Raster raster;          // upright, in sRGB, transparency blended onto white: what the
                          // encoder is fed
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

}  // namespace bj::imaging

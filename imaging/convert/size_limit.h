// A JPEG of a picture that is at most a given number of bytes, photo information
// included: the highest quality up to a ceiling whose file fits, and when even the
// lowest quality of the search does not fit, the picture scaled down (keeping its
// proportions) at that quality until it does. The picture is decoded once and put into
// the encoder's own form once; each try costs the encoder alone, and a few bands of
// the picture's rows predict the quality before the first whole encoding. Every answer
// is a whole encoding that was measured.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "imaging/core/raster.h"
#include "imaging/draw/surface.h"
#include "imaging/metadata/photo_segments.h"
#include "platform/text.h"

namespace bj::imaging {

// Below this quality the search does not go: a picture that does not fit at it is
// scaled down instead (at a ceiling below it, at the ceiling).
inline constexpr std::int32_t kLowestSearchedQuality = 30;

struct LimitedJpeg {
  // kConvertOk with the JPEG in `jpeg`; the conversion's failure code otherwise, or
  // kConvertBeyondLimit when not even a picture of one pixel fits.
  std::int32_t code = 0;
  std::int32_t quality = 0;
  bool scaled = false;  // the picture was scaled down to width x height
  int width = 0;
  int height = 0;
  bool jpegSource = false;
  int sourceQuality = 0;  // ConversionPicture's
  Bytes jpeg;
};

// maxQuality 1 to 100 and a positive limit, else kConvertBadParameter.
LimitedJpeg EncodeWithinLimit(const Raster& picture, std::int32_t maxQuality, std::int64_t limit,
                              const PhotoSegments* photoInfo = nullptr);

// The same for a source file (read as ConvertToJpeg reads it), its bytes in memory, and
// the drawing surface holding a redraw of the picture at `redrawnFrom`.
LimitedJpeg ConvertWithinLimit(std::string_view sourcePath, std::int32_t maxQuality,
                               std::int64_t limit, bool keepMetadata);
LimitedJpeg ConvertWithinLimit(std::span<const std::uint8_t> source, std::int32_t maxQuality,
                               std::int64_t limit, bool keepMetadata);
LimitedJpeg ConvertWithinLimit(const Surface& surface, std::int32_t maxQuality, std::int64_t limit,
                               bool keepMetadata, std::string_view redrawnFrom);

}  // namespace bj::imaging

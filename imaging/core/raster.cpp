#include "imaging/core/raster.h"

namespace bj::imaging {

namespace {
// Beyond any camera picture (a 130-megapixel RGBA raster fits), and small enough that
// a hostile header cannot make one allocation take the machine's memory or minutes of
// time.
constexpr std::int64_t kMaxRasterBytes = std::int64_t{1} << 29;
// Every raster of a picture, up to RGBA, fits the limit above.
constexpr std::int64_t kMaxPixels = kMaxRasterBytes / 4;
}  // namespace

bool WithinPixelLimit(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxPixels && height <= kMaxPixels / width;
}

std::optional<std::size_t> RasterBytes(std::int64_t width, std::int64_t height, int channels) {
  if (width <= 0 || height <= 0 || channels <= 0 || channels > 4) return std::nullopt;
  if (!WithinPixelLimit(width, height)) return std::nullopt;
  const std::int64_t row = width * channels;
  if (row > kMaxRasterBytes / height) return std::nullopt;
  return static_cast<std::size_t>(row * height);
}

}  // namespace bj::imaging

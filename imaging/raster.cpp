#include "imaging/raster.h"

namespace bj::imaging {

namespace {
// Beyond any camera picture (a 130-megapixel RGBA raster fits), and small enough that
// a hostile header cannot make one allocation take the machine's memory or minutes of
// time.
constexpr std::int64_t kMaxRasterBytes = std::int64_t{1} << 29;
}  // namespace

std::optional<std::size_t> RasterBytes(std::int64_t width, std::int64_t height, int channels) {
  if (width <= 0 || height <= 0 || channels <= 0 || channels > 4) return std::nullopt;
  if (width > kMaxRasterBytes || height > kMaxRasterBytes) return std::nullopt;
  const std::int64_t row = width * channels;
  if (row > kMaxRasterBytes / height) return std::nullopt;
  return static_cast<std::size_t>(row * height);
}

}  // namespace bj::imaging

// A decoded picture in memory, the common currency of the readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace bj::imaging {

// Pixels row by row, top row first, no padding. channels: 1 grey, 3 RGB, 4 RGBA.
struct Raster {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::vector<std::uint8_t> pixels;
  // The decoder met missing or corrupt data and filled in what it could not read: the
  // picture can be shown, but converting it would pass the damage on.
  bool damaged = false;
};

// width * height * channels, or empty when it overflows or exceeds what the program
// will ever allocate for one picture. Check before every pixel allocation.
std::optional<std::size_t> RasterBytes(std::int64_t width, std::int64_t height, int channels);

}  // namespace bj::imaging

// A decoded picture in memory, the common currency of the readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace bj::imaging {

// An allocator whose resize without a value leaves the new elements as they come: a
// raster written whole before it is read need not be cleared first (36 MB for a
// 12-megapixel photograph). A resize with a value, and every other use, is as usual.
template <typename T>
struct UnclearedAllocator : std::allocator<T> {
  UnclearedAllocator() = default;
  template <typename U>
  UnclearedAllocator(const UnclearedAllocator<U>& /*other*/) noexcept {}

  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

using PixelBytes = std::vector<std::uint8_t, UnclearedAllocator<std::uint8_t>>;

// Pixels row by row, top row first, no padding. channels: 1 grey, 3 RGB, 4 RGBA.
struct Raster {
  int width = 0;
  int height = 0;
  int channels = 0;
  PixelBytes pixels;  // a reader that may leave pixels unwritten clears them on resizing
  // The decoder met missing or corrupt data and filled in what it could not read: the
  // picture can be shown, but converting it would pass the damage on.
  bool damaged = false;
};

// Why a reader gave no picture.
enum class DecodeFailure : std::uint8_t {
  kNotReadable,  // not its format, or a kind of it the reader does not take
  kDamaged,      // cut short or corrupt
  kTooLarge,     // more pixels than the program holds (WithinPixelLimit)
};

// Whether a picture of width x height is one the program holds: every raster of it, up
// to RGBA, within the limit of RasterBytes. A reader asks before it allocates anything
// for the picture, so that a few bytes claiming a huge picture cost nothing.
bool WithinPixelLimit(std::int64_t width, std::int64_t height);

// width * height * channels, or empty when it overflows or exceeds what the program
// will ever allocate for one picture (more pixels than WithinPixelLimit allows
// included). Check before every pixel allocation.
std::optional<std::size_t> RasterBytes(std::int64_t width, std::int64_t height, int channels);

}  // namespace bj::imaging

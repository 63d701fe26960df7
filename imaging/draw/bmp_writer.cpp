/*
 * Lays out a 24-bit BMP in one zeroed block, header first, so that only header fields that are not
 * zero need writing. MakeBmp24 and Bmp24RowOffset both take the row length from RowBytes, which
 * keeps the offsets in step with the allocated size.
 */
#include "imaging/draw/bmp_writer.h"

#include <new>

#include "imaging/core/raster.h"

namespace bj::imaging {

namespace {

constexpr std::size_t kHeaderSize = 54;

// Rounded up to a multiple of 4: width 5 needs 15 bytes and takes 16.
std::size_t RowBytes(int width) { return (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4; }

void Put16(Bytes& bytes, std::size_t at, std::uint32_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  Put16(bytes, at, value & 0xFFFF);
  Put16(bytes, at + 2, value >> 16);
}

}  // namespace

std::optional<Bytes> MakeBmp24(int width, int height) {
  // The padded rows are at most 3 bytes a row more than the raster itself.
  if (!RasterBytes(std::int64_t{width} + 1, height, 3)) return std::nullopt;
  const std::size_t pixelBytes = RowBytes(width) * static_cast<std::size_t>(height);
  if (pixelBytes > 0xFFFFFFFFu - kHeaderSize) return std::nullopt;
  try {
    Bytes bytes(kHeaderSize + pixelBytes, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    Put32(bytes, 10, kHeaderSize);
    Put32(bytes, 14, 40);
    Put32(bytes, 18, static_cast<std::uint32_t>(width));
    // A positive height declares the rows bottom-up, the order Bmp24RowOffset counts in.
    Put32(bytes, 22, static_cast<std::uint32_t>(height));
    Put16(bytes, 26, 1);
    Put16(bytes, 28, 24);
    Put32(bytes, 34, static_cast<std::uint32_t>(pixelBytes));
    return bytes;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

// y must lie in 0 to height - 1. For width 5 and height 2, row 1 starts at 54 and row 0 at 70.
std::size_t Bmp24RowOffset(int width, int height, int y) {
  return kHeaderSize + static_cast<std::size_t>(height - 1 - y) * RowBytes(width);
}

}  // namespace bj::imaging

/*
 * Checks an icon or cursor's directory, picks one entry from it and decodes the image that entry
 * points at. The directory is bounds-checked before the loop reads it, and the chosen offset and
 * length before the image is sliced out. The image's own first bytes then decide whether the PNG
 * or the bitmap decoder gets it.
 */
#include "imaging/formats/icon_reader.h"

#include "imaging/core/little_endian.h"
#include "imaging/formats/bmp_reader.h"
#include "imaging/formats/png_reader.h"

namespace bj::imaging {

namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

bool IsPng(std::span<const std::uint8_t> image) {
  if (image.size() < sizeof kPngSignature) return false;
  for (std::size_t i = 0; i < sizeof kPngSignature; ++i) {
    if (image[i] != kPngSignature[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<Raster> DecodeIcon(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeaderSize || Le16(bytes, 0) != 0) return std::nullopt;
  const std::uint16_t type = Le16(bytes, 2);
  const std::size_t count = Le16(bytes, 4);
  if ((type != 1 && type != 2) || count == 0 || kHeaderSize + count * kEntrySize > bytes.size()) {
    return std::nullopt;
  }
  // The largest image by its directory entry (0 stands for 256); among equals the
  // deepest colour (in an icon's entry; a cursor keeps its hot spot there).
  std::size_t best = 0;
  std::uint64_t bestScore = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = kHeaderSize + i * kEntrySize;
    const std::uint64_t width = bytes[at] == 0 ? 256 : bytes[at];
    const std::uint64_t height = bytes[at + 1] == 0 ? 256 : bytes[at + 1];
    const std::uint64_t depth = type == 1 ? Le16(bytes, at + 6) : 0;
    // Depth fills the low 16 bits, so it only breaks ties of area. A 256 x 256 image gives 65536
    // << 16, which needs the 64-bit type.
    const std::uint64_t score = (width * height << 16) | depth;
    // Any entry scores at least 1 << 16, so the first always sets best.
    if (score > bestScore) {
      bestScore = score;
      best = at;
    }
  }
  const std::size_t length = Le32(bytes, best + 8);
  const std::size_t offset = Le32(bytes, best + 12);
  // Testing offset first keeps the subtraction from wrapping.
  if (offset > bytes.size() || length > bytes.size() - offset) return std::nullopt;
  const auto image = bytes.subspan(offset, length);
  return IsPng(image) ? DecodePng(image, PngUse::KeepAlpha) : DecodeIconDib(image);
}

}  // namespace bj::imaging

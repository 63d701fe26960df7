#include "imaging/formats/bmp_reader.h"

#include <array>
#include <bit>
#include <cstdint>
#include <new>
#include <vector>

#include "imaging/core/little_endian.h"

namespace bj::imaging {

namespace {

constexpr std::size_t kFileHeaderSize = 14;

enum Compression : std::uint32_t {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitFields = 3,
  kAlphaBitFields = 6
};

// One colour channel of a 16- or 32-bit pixel, as its mask describes it.
struct Field {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
};

Field MakeField(std::uint32_t mask) {
  Field field;
  field.mask = mask;
  if (mask != 0) {
    field.shift = std::countr_zero(mask);
    field.bits = std::bit_width(mask >> field.shift);
  }
  return field;
}

std::uint8_t Extract(std::uint32_t value, const Field& field) {
  if (field.mask == 0) return 0;
  const std::uint32_t raw = (value & field.mask) >> field.shift;
  if (field.bits >= 8) return static_cast<std::uint8_t>(raw >> (field.bits - 8));
  const std::uint32_t top = (1u << field.bits) - 1;
  return static_cast<std::uint8_t>((raw * 255 + top / 2) / top);
}

struct Colour {
  std::uint8_t r = 0, g = 0, b = 0;
};

// Everything the info header says about the pixels, checked against the buffer.
struct Dib {
  int width = 0;
  int height = 0;  // rows of the picture (an icon's mask rows not counted)
  bool bottomUp = true;
  int bitCount = 0;
  std::uint32_t compression = kRgb;
  Field red, green, blue, alpha;
  std::vector<Colour> palette;
  std::size_t pixelOffset = 0;
  std::size_t stride = 0;  // bytes per stored row of uncompressed pixels
};

bool ValidDepth(int bitCount, std::uint32_t compression) {
  switch (compression) {
    case kRgb:
      return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
             bitCount == 32;
    case kRle8:
      return bitCount == 8;
    case kRle4:
      return bitCount == 4;
    case kBitFields:
    case kAlphaBitFields:
      return bitCount == 16 || bitCount == 32;
    default:
      return false;
  }
}

// pixelOffset: where the file header says the pixels start, or 0 when they follow
// the palette (icons). iconHeight: the stored height counts the AND mask as well.
std::optional<Dib> ParseDib(std::span<const std::uint8_t> bytes, std::size_t infoAt,
                            std::size_t pixelOffset, bool iconHeight) {
  if (infoAt + 4 > bytes.size()) return std::nullopt;
  const std::uint32_t headerSize = Le32(bytes, infoAt);
  const bool core = headerSize == 12;
  if (!core && (headerSize < 16 || headerSize > 124)) return std::nullopt;
  if (infoAt + headerSize > bytes.size()) return std::nullopt;

  Dib dib;
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t coloursUsed = 0;
  if (core) {
    width = Le16(bytes, infoAt + 4);
    height = Le16(bytes, infoAt + 6);
    dib.bitCount = Le16(bytes, infoAt + 10);
  } else {
    width = LeS32(bytes, infoAt + 4);
    height = LeS32(bytes, infoAt + 8);
    dib.bitCount = Le16(bytes, infoAt + 14);
    if (headerSize >= 20) dib.compression = Le32(bytes, infoAt + 16);
    if (headerSize >= 36) coloursUsed = Le32(bytes, infoAt + 32);
  }
  // OS/2 2.x headers (any other length) number their compressions differently above 2.
  const bool windowsHeader = core || headerSize == 40 || headerSize == 52 || headerSize == 56 ||
                             headerSize == 108 || headerSize == 124;
  if (!windowsHeader && dib.compression > kRle4) return std::nullopt;
  if (!ValidDepth(dib.bitCount, dib.compression)) return std::nullopt;

  if (width <= 0 || height == 0) return std::nullopt;
  dib.bottomUp = height > 0;
  if (height < 0) height = -height;
  if (iconHeight) {
    if (!dib.bottomUp) return std::nullopt;
    height /= 2;
  }
  // The size as claimed, however large: the decoding checks it before it allocates.
  if (width > INT32_MAX || height > INT32_MAX) return std::nullopt;
  dib.width = static_cast<int>(width);
  dib.height = static_cast<int>(height);

  std::size_t afterHeader = infoAt + headerSize;
  if (dib.compression == kBitFields || dib.compression == kAlphaBitFields) {
    std::size_t masksAt = infoAt + 40;
    if (headerSize < 52) {
      // The masks follow a short header.
      const std::size_t maskBytes = dib.compression == kAlphaBitFields ? 16 : 12;
      if (afterHeader + maskBytes > bytes.size()) return std::nullopt;
      masksAt = afterHeader;
      afterHeader += maskBytes;
    }
    dib.red = MakeField(Le32(bytes, masksAt));
    dib.green = MakeField(Le32(bytes, masksAt + 4));
    dib.blue = MakeField(Le32(bytes, masksAt + 8));
    const bool hasAlphaMask =
        headerSize >= 56 || (headerSize < 52 && dib.compression == kAlphaBitFields);
    if (hasAlphaMask) dib.alpha = MakeField(Le32(bytes, masksAt + 12));
  } else if (dib.bitCount == 16) {
    dib.red = MakeField(0x7C00);
    dib.green = MakeField(0x03E0);
    dib.blue = MakeField(0x001F);
  } else if (dib.bitCount == 32) {
    dib.red = MakeField(0x00FF0000);
    dib.green = MakeField(0x0000FF00);
    dib.blue = MakeField(0x000000FF);
    dib.alpha = MakeField(0xFF000000);
  }

  // The palette: colours used, else the full table for 8 bits or less. A table is
  // allowed beside deeper pixels too; it is skipped.
  const std::size_t entrySize = core ? 3 : 4;
  std::uint64_t entries = coloursUsed;
  if (entries == 0 && dib.bitCount <= 8) entries = std::uint64_t{1} << dib.bitCount;
  const std::size_t paletteAt = afterHeader;
  if (entries > (bytes.size() - paletteAt) / entrySize) {
    if (pixelOffset == 0) return std::nullopt;
    entries = (bytes.size() - paletteAt) / entrySize;
  }
  if (pixelOffset == 0) {
    pixelOffset = paletteAt + static_cast<std::size_t>(entries) * entrySize;
  } else if (pixelOffset < afterHeader || pixelOffset > bytes.size()) {
    return std::nullopt;
  } else {
    entries = std::min<std::uint64_t>(entries, (pixelOffset - paletteAt) / entrySize);
  }
  dib.pixelOffset = pixelOffset;
  if (dib.bitCount <= 8) {
    const std::size_t used =
        static_cast<std::size_t>(std::min<std::uint64_t>(entries, 1u << dib.bitCount));
    dib.palette.resize(std::size_t{1} << dib.bitCount);  // missing entries stay black
    for (std::size_t i = 0; i < used; ++i) {
      const std::size_t at = paletteAt + i * entrySize;
      dib.palette[i] = Colour{bytes[at + 2], bytes[at + 1], bytes[at]};
    }
  }

  dib.stride = static_cast<std::size_t>((width * dib.bitCount + 31) / 32 * 4);
  return dib;
}

// Colour (and alpha) of one pixel of an uncompressed row.
void ReadPixel(const Dib& dib, const std::uint8_t* row, int x, std::uint8_t* out, int channels) {
  Colour colour;
  std::uint8_t alpha = 255;
  switch (dib.bitCount) {
    case 1:
    case 4:
    case 8: {
      const int bitIndex = x * dib.bitCount;
      const int shift = 8 - dib.bitCount - bitIndex % 8;
      const int index = (row[bitIndex / 8] >> shift) & ((1 << dib.bitCount) - 1);
      colour = dib.palette[static_cast<std::size_t>(index)];
      break;
    }
    case 24:
      colour = Colour{row[x * 3 + 2], row[x * 3 + 1], row[x * 3]};
      break;
    default: {
      const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * (dib.bitCount / 8);
      const std::uint32_t value = dib.bitCount == 16
                                      ? static_cast<std::uint32_t>(p[0] | (p[1] << 8))
                                      : Le32(std::span<const std::uint8_t>(p, 4), 0);
      colour = Colour{Extract(value, dib.red), Extract(value, dib.green), Extract(value, dib.blue)};
      if (dib.alpha.mask != 0) alpha = Extract(value, dib.alpha);
      break;
    }
  }
  out[0] = colour.r;
  out[1] = colour.g;
  out[2] = colour.b;
  if (channels == 4) out[3] = alpha;
}

std::size_t OutputRow(const Dib& dib, std::size_t storedRow) {
  return dib.bottomUp ? static_cast<std::size_t>(dib.height) - 1 - storedRow : storedRow;
}

void DecodeUncompressed(std::span<const std::uint8_t> bytes, const Dib& dib, Raster& raster) {
  const std::size_t outStride = static_cast<std::size_t>(dib.width) * raster.channels;
  for (std::size_t stored = 0; stored < static_cast<std::size_t>(dib.height); ++stored) {
    const std::uint8_t* row = bytes.data() + dib.pixelOffset + stored * dib.stride;
    std::uint8_t* out = raster.pixels.data() + OutputRow(dib, stored) * outStride;
    if (dib.bitCount == 24 && raster.channels == 3) {
      // The common case (our own read-back), without the per-pixel dispatch.
      for (int x = 0; x < dib.width; ++x, out += 3, row += 3) {
        out[0] = row[2];
        out[1] = row[1];
        out[2] = row[0];
      }
      continue;
    }
    for (int x = 0; x < dib.width; ++x)
      ReadPixel(dib, row, x, out + x * raster.channels, raster.channels);
  }
}

// RLE8 and RLE4 straight into the raster. Pixels the stream skips show palette entry
// 0. A stream that stops before its last row without an end marker is cut off.
bool DecodeRle(std::span<const std::uint8_t> bytes, const Dib& dib, Raster& raster) {
  const bool rle8 = dib.compression == kRle8;
  const std::int64_t width = dib.width;
  const std::int64_t height = dib.height;
  const std::size_t channels = static_cast<std::size_t>(raster.channels);
  auto paint = [&](std::uint8_t* out, std::uint8_t index) {
    const Colour& colour = dib.palette[index < dib.palette.size() ? index : 0];
    out[0] = colour.r;
    out[1] = colour.g;
    out[2] = colour.b;
    if (channels == 4) out[3] = 255;
  };
  for (std::size_t i = 0; i < raster.pixels.size(); i += channels)
    paint(raster.pixels.data() + i, 0);

  std::int64_t x = 0;
  std::int64_t row = 0;
  auto put = [&](std::uint8_t index) {
    if (x < width && row < height) {
      const std::size_t y = OutputRow(dib, static_cast<std::size_t>(row));
      paint(raster.pixels.data() +
                (y * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * channels,
            index);
    }
    ++x;
  };
  std::size_t p = dib.pixelOffset;
  for (;;) {
    if (p + 2 > bytes.size()) return row >= height;
    const std::uint8_t count = bytes[p];
    const std::uint8_t value = bytes[p + 1];
    p += 2;
    if (count > 0) {
      for (int k = 0; k < count && x < width; ++k)
        put(rle8 ? value : (k % 2 == 0 ? value >> 4 : value & 0x0F));
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        ++row;
        break;
      case 1:  // end of bitmap
        return true;
      case 2:  // delta
        if (p + 2 > bytes.size()) return false;
        x += bytes[p];
        row += bytes[p + 1];
        p += 2;
        break;
      default: {  // absolute run, padded to a 16-bit boundary
        const std::size_t dataBytes = rle8 ? value : (value + 1u) / 2;
        const std::size_t padded = (dataBytes + 1) & ~std::size_t{1};
        if (p + padded > bytes.size()) return false;
        for (int k = 0; k < value; ++k) {
          put(rle8 ? bytes[p + k] : (k % 2 == 0 ? bytes[p + k / 2] >> 4 : bytes[p + k / 2] & 0x0F));
        }
        p += padded;
        break;
      }
    }
  }
}

std::optional<Raster> DecodeDib(std::span<const std::uint8_t> bytes, const Dib& dib, int channels) {
  const auto size = RasterBytes(dib.width, dib.height, 4);
  if (!size) return std::nullopt;
  const bool runLength = dib.compression == kRle8 || dib.compression == kRle4;
  // Uncompressed pixels must all be there before anything is allocated for them.
  if (!runLength &&
      dib.stride * static_cast<std::size_t>(dib.height) > bytes.size() - dib.pixelOffset) {
    return std::nullopt;
  }
  Raster raster;
  raster.width = dib.width;
  raster.height = dib.height;
  raster.channels = channels;
  raster.pixels.resize(*size / 4 * static_cast<std::size_t>(channels), 0);
  if (!runLength) {
    DecodeUncompressed(bytes, dib, raster);
  } else if (!DecodeRle(bytes, dib, raster)) {
    return std::nullopt;
  }
  return raster;
}

// The transparency of an icon image: its own alpha when a 32-bit image has any,
// otherwise the 1-bit AND mask after the pixels (set bits are transparent).
bool ApplyIconMask(std::span<const std::uint8_t> bytes, const Dib& dib, Raster& raster) {
  const std::size_t pixelCount =
      static_cast<std::size_t>(dib.width) * static_cast<std::size_t>(dib.height);
  if (dib.bitCount == 32) {
    for (std::size_t i = 0; i < pixelCount; ++i) {
      if (raster.pixels[i * 4 + 3] != 0) return true;
    }
  }
  const std::size_t maskAt = dib.pixelOffset + dib.stride * static_cast<std::size_t>(dib.height);
  const std::size_t maskStride = (static_cast<std::size_t>(dib.width) + 31) / 32 * 4;
  if (maskAt > bytes.size() ||
      maskStride * static_cast<std::size_t>(dib.height) > bytes.size() - maskAt) {
    return false;
  }
  for (std::size_t stored = 0; stored < static_cast<std::size_t>(dib.height); ++stored) {
    const std::uint8_t* mask = bytes.data() + maskAt + stored * maskStride;
    std::uint8_t* out =
        raster.pixels.data() + OutputRow(dib, stored) * static_cast<std::size_t>(dib.width) * 4;
    for (int x = 0; x < dib.width; ++x) {
      const bool transparent = (mask[x / 8] >> (7 - x % 8)) & 1;
      out[x * 4 + 3] = transparent ? 0 : 255;
    }
  }
  return true;
}

// The headers of a "BM" file, or of a "BA" bitmap array's first bitmap.
std::optional<Dib> ParseBmpFile(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kFileHeaderSize) return std::nullopt;
  std::size_t fileAt = 0;
  if (bytes[0] == 'B' && bytes[1] == 'A') {
    // A bitmap array: the first element's file header follows the array header;
    // its pixel offset counts from the start of the whole file.
    fileAt = kFileHeaderSize;
    if (bytes.size() < fileAt + kFileHeaderSize) return std::nullopt;
  }
  if (bytes[fileAt] != 'B' || bytes[fileAt + 1] != 'M') return std::nullopt;
  const std::uint32_t pixelOffset = Le32(bytes, fileAt + 10);
  if (pixelOffset == 0) return std::nullopt;
  return ParseDib(bytes, fileAt + kFileHeaderSize, pixelOffset, false);
}

}  // namespace

std::optional<Raster> DecodeBmp(std::span<const std::uint8_t> bytes) {
  try {
    const auto dib = ParseBmpFile(bytes);
    if (!dib) return std::nullopt;
    return DecodeDib(bytes, *dib, 3);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<PictureSize> ReadBmpSize(std::span<const std::uint8_t> bytes) {
  try {
    const auto dib = ParseBmpFile(bytes);
    if (!dib) return std::nullopt;
    return PictureSize{dib->width, dib->height};
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<Raster> DecodeIconDib(std::span<const std::uint8_t> dib) {
  try {
    const auto parsed = ParseDib(dib, 0, 0, true);
    if (!parsed || parsed->compression == kRle8 || parsed->compression == kRle4)
      return std::nullopt;
    auto raster = DecodeDib(dib, *parsed, 4);
    if (!raster || !ApplyIconMask(dib, *parsed, *raster)) return std::nullopt;
    return raster;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace bj::imaging

/*
 * Turns a PCX file into RGB pixels, or reads just its size. Both paths begin with the same header
 * check, whose limits on planes, bits and line length the later indexing relies on. Decoding then
 * bounds the claimed size by the data present, unpacks all planes into one buffer, builds a
 * palette and composes each pixel from the planes of its line. Any failed stage gives an empty
 * result.
 */
#include "imaging/formats/pcx_reader.h"

#include <array>
#include <new>
#include <vector>

#include "imaging/core/little_endian.h"

namespace bj::imaging {

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kPaletteSize = 768;  // the 256-colour palette after the marker 0C at the end

// What a 16-colour file of version 3 ("no palette information") shows: the EGA colours.
constexpr std::array<std::uint32_t, 16> kEgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

struct Header {
  int version = 0;
  bool runLength = false;
  int bitsPerPlane = 0;
  int planes = 0;
  int width = 0;
  int height = 0;
  std::size_t bytesPerLine = 0;
};

std::optional<Header> ReadHeader(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeaderSize || bytes[0] != 0x0A || bytes[2] > 1) return std::nullopt;
  Header header;
  header.version = bytes[1];
  header.runLength = bytes[2] == 1;
  header.bitsPerPlane = bytes[3];
  header.planes = bytes[65];
  const int xMin = Le16(bytes, 4);
  const int yMin = Le16(bytes, 6);
  const int xMax = Le16(bytes, 8);
  const int yMax = Le16(bytes, 10);
  if (xMax < xMin || yMax < yMin) return std::nullopt;
  // Both corners belong to the picture: xMin 0 and xMax 639 make 640 columns.
  header.width = xMax - xMin + 1;
  header.height = yMax - yMin + 1;
  header.bytesPerLine = Le16(bytes, 66);
  const bool eightBit =
      header.bitsPerPlane == 8 && (header.planes == 1 || header.planes == 3 || header.planes == 4);
  const bool oneBit = header.bitsPerPlane == 1 && header.planes >= 1 && header.planes <= 4;
  if (!eightBit && !oneBit) return std::nullopt;
  // Rounded up to whole bytes: 10 pixels at 1 bit need (10 + 7) / 8 = 2. A longer line is accepted
  // as padding; a shorter one would let pixel reads run into the next plane or past the buffer.
  const std::size_t neededPerLine =
      (static_cast<std::size_t>(header.width) * header.bitsPerPlane + 7) / 8;
  if (header.bytesPerLine < neededPerLine) return std::nullopt;
  return header;
}

// Every plane of every line, one after the other. Runs may cross line ends (many
// writers do that); data that ends early is a cut-off file.
bool Unpack(std::span<const std::uint8_t> bytes, const Header& header,
            std::vector<std::uint8_t>& planes) {
  std::size_t at = kHeaderSize;
  std::size_t filled = 0;
  while (filled < planes.size()) {
    if (at >= bytes.size()) return false;
    const std::uint8_t value = bytes[at++];
    // With both top bits set, a byte is a run count and the next byte its value; any other byte
    // stands for itself. Uncompressed files take every byte as it is.
    if (!header.runLength || (value & 0xC0) != 0xC0) {
      planes[filled++] = value;
      continue;
    }
    if (at >= bytes.size()) return false;
    const std::uint8_t repeated = bytes[at++];
    // The low six bits count the copies: C5 41 writes 41 five times, and C0 writes nothing yet
    // still uses up its value byte. A run reaching past the last plane is cut there, so the buffer
    // is never overrun.
    for (std::size_t n = value & 0x3F; n > 0 && filled < planes.size(); --n)
      planes[filled++] = repeated;
  }
  return true;
}

// Empty when a version 5 file of one 8-bit plane lacks its 256-colour palette at the
// end: such a file is cut off. Older versions had no such palette: grey levels.
std::optional<std::array<std::uint32_t, 256>> Palette(std::span<const std::uint8_t> bytes,
                                                      const Header& header) {
  std::array<std::uint32_t, 256> palette{};
  if (header.bitsPerPlane == 8 && header.planes == 1) {
    // The marker sits just before the last 768 bytes. The size test keeps that position behind the
    // header, and a marker found there is honoured whatever the version.
    const bool tail = bytes.size() >= kHeaderSize + kPaletteSize + 1 &&
                      bytes[bytes.size() - kPaletteSize - 1] == 0x0C;
    if (!tail && header.version >= 5) return std::nullopt;
    for (std::uint32_t i = 0; i < 256; ++i) {
      if (tail) {
        const std::size_t at = bytes.size() - kPaletteSize + i * 3;
        palette[i] =
            (std::uint32_t{bytes[at]} << 16) | (std::uint32_t{bytes[at + 1]} << 8) | bytes[at + 2];
      } else {
        // Repeats the level in all three channels: 0x80 becomes 0x808080.
        palette[i] = i * 0x010101;  // no palette: grey levels
      }
    }
  } else if (header.bitsPerPlane == 1 && header.planes == 1) {
    // One plane of one bit is black and white whatever palette the header holds; entry 0 stays
    // black from the initialisation.
    palette[1] = 0xFFFFFF;
  } else {
    // Up to four one-bit planes give indexes 0 to 15, so 16 entries suffice, taken from header
    // bytes 16 to 63. Pictures of 8-bit planes in threes or fours also come through here, but
    // their pixels never consult the palette.
    for (std::size_t i = 0; i < 16; ++i) {
      palette[i] = header.version == 3
                       ? kEgaPalette[i]
                       : (std::uint32_t{bytes[16 + i * 3]} << 16) |
                             (std::uint32_t{bytes[17 + i * 3]} << 8) | bytes[18 + i * 3];
    }
  }
  return palette;
}

}  // namespace

std::optional<PictureSize> ReadPcxSize(std::span<const std::uint8_t> bytes) {
  const auto header = ReadHeader(bytes);
  if (!header) return std::nullopt;
  return PictureSize{header->width, header->height};
}

std::optional<Raster> DecodePcx(std::span<const std::uint8_t> bytes) {
  try {
    const auto header = ReadHeader(bytes);
    if (!header) return std::nullopt;
    // A line holds its planes one after another, each bytesPerLine long with its padding.
    const std::size_t lineBytes = header->bytesPerLine * static_cast<std::size_t>(header->planes);
    const auto packedBytes = RasterBytes(static_cast<std::int64_t>(lineBytes), header->height, 1);
    const auto size = RasterBytes(header->width, header->height, 3);
    if (!packedBytes || !size) return std::nullopt;
    // A run pair of two bytes expands to at most 63, so data too short for the header's
    // size is refused before a raster of that size is allocated and filled.
    const std::size_t dataBytes = bytes.size() - kHeaderSize;
    // An odd last byte can add only one literal: 5 bytes give at most 2 * 63 + 1 = 127.
    // Uncompressed data yields one byte for each byte.
    const std::size_t mostUnpacked = header->runLength ? dataBytes / 2 * 63 + 1 : dataBytes;
    if (*packedBytes > mostUnpacked) return std::nullopt;
    std::vector<std::uint8_t> planes(*packedBytes);
    if (!Unpack(bytes, *header, planes)) return std::nullopt;
    const auto palette = Palette(bytes, *header);
    if (!palette) return std::nullopt;

    Raster raster;
    raster.width = header->width;
    raster.height = header->height;
    raster.channels = 3;
    raster.pixels.resize(*size, 0);
    std::uint8_t* out = raster.pixels.data();
    for (int y = 0; y < header->height; ++y) {
      const std::uint8_t* line = planes.data() + static_cast<std::size_t>(y) * lineBytes;
      for (int x = 0; x < header->width; ++x, out += 3) {
        std::uint32_t colour = 0;
        if (header->bitsPerPlane == 8 && header->planes >= 3) {
          // The planes are red, green and blue in that order; a fourth is unpacked but not used.
          colour = (std::uint32_t{line[x]} << 16) |
                   (std::uint32_t{line[header->bytesPerLine + x]} << 8) |
                   line[2 * header->bytesPerLine + x];
        } else if (header->bitsPerPlane == 8) {
          colour = (*palette)[line[x]];
        } else {
          int index = 0;
          for (int plane = 0; plane < header->planes; ++plane) {
            const std::uint8_t packed = line[plane * header->bytesPerLine + x / 8];
            // The leftmost pixel is the top bit, and plane 0 gives the lowest bit of the index.
            // Pixel 10 is bit 5 of byte 1; bits 1, 0, 1, 0 from planes 0 to 3 make index 5.
            index |= ((packed >> (7 - x % 8)) & 1) << plane;
          }
          colour = (*palette)[static_cast<std::size_t>(index)];
        }
        out[0] = static_cast<std::uint8_t>(colour >> 16);
        out[1] = static_cast<std::uint8_t>(colour >> 8);
        out[2] = static_cast<std::uint8_t>(colour);
      }
    }
    return raster;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace bj::imaging

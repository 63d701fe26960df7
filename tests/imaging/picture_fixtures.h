// Pictures for the loader and surface tests, made in memory: JPEG, PNG and GIF with
// their libraries, BMP, icon and PCX by hand. Every picture is an asymmetric pattern
// of distinct colours, so a flip, a mirror or a red/blue swap shows.
#pragma once

#include <gif_lib.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "platform/text.h"

namespace picture_fixtures {

using bj::Bytes;

// Default members make Rgb{} black, which MakePcx relies on to fill unused palette entries.
struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// Channels of 0 or 255 only: every bit depth holds them exactly.
inline const std::vector<Rgb> kColours = {
    {255, 0, 0},   {0, 0, 255},   {0, 255, 0},     {255, 255, 0},
    {255, 0, 255}, {0, 255, 255}, {255, 255, 255}, {0, 0, 0},
};

// A picture of palette indexes, top row first.
struct Indexed {
  // Keep indexes at width * height entries and each index below palette.size(); the writers below
  // index both vectors on that assumption.
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indexes;
  std::vector<Rgb> palette;

  // Rows lie one after another, so with width 4 the pixel (1, 2) is indexes[9]. x and y must lie
  // inside the picture.
  Rgb at(int x, int y) const { return palette[indexes[static_cast<std::size_t>(y * width + x)]]; }
};

// colours (2 to 8) of kColours in a pattern that no flip, mirror or transposition
// maps onto itself.
inline Indexed Pattern(int width, int height, int colours) {
  // The palette is the first entries of kColours, so a count above 8 would run past its end and a
  // count of 1 would make the modulus below zero.
  Indexed picture{width, height, {}, {kColours.begin(), kColours.begin() + colours}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Index 0 falls on a slanted lattice and the other indexes cycle between its points. With 8
      // colours, (1, 0) gives 1 + 3 % 7 = 4 while (0, 1) gives 1 + 1 % 7 = 2, so swapping x and y
      // shows. With 2 colours the modulus is 1 and the rest are all index 1.
      const int index = (x + 2 * y) % 5 == 0 ? 0 : 1 + (3 * x + y) % (colours - 1);
      picture.indexes.push_back(static_cast<std::uint8_t>(index));
    }
  }
  return picture;
}

// Four quadrants in distinct colours, for resampled pictures: red, green / blue, yellow.
inline Rgb QuadrantColour(int x, int y, int width, int height) {
  // Integer halves put the middle column or row of an odd size on the right or bottom: at width 5,
  // x = 2 already counts as right.
  const bool right = x >= width / 2;
  const bool bottom = y >= height / 2;
  if (!bottom) return right ? Rgb{20, 200, 40} : Rgb{220, 30, 20};
  return right ? Rgb{230, 220, 40} : Rgb{30, 40, 210};
}

// Low byte first, as BMP, icon and PCX store numbers: 0x1234 becomes 34 12. Bits above the
// sixteenth are dropped.
inline void Put16(Bytes& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// The low half goes first, so all four bytes come out in little-endian order. Negative values cast
// to unsigned keep their two's complement form.
inline void Put32(Bytes& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// Overwrites four bytes in place, little-endian, without growing the vector; at + 4 must not
// exceed its size.
inline void Set32(Bytes& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// ---- BMP ----

struct BmpForm {
  // MakeBmp writes bits and compression as given, so the caller keeps them in step: RLE8 goes with
  // 8 bits, RLE4 with 4, bit fields with 16 or 32.
  int bits = 24;
  int compression = 0;  // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
  bool topDown = false;
  int headerSize = 40;  // 12 (OS/2 core), 40, 108 (masks inside the header)
};

// Appends one uncompressed row for 1, 4 or 8 bits. Each index must fit in that many bits, or it
// would spill into its neighbour when the bits are combined.
inline void PackIndexes(const Indexed& picture, int y, int bits, Bytes& out) {
  const std::size_t start = out.size();
  // Rows are padded to whole 32-bit words: 9 pixels of 4 bits are 36 bits, (36 + 31) / 32 = 2
  // words, so 8 bytes.
  const std::size_t rowBytes = (static_cast<std::size_t>(picture.width) * bits + 31) / 32 * 4;
  out.resize(start + rowBytes, 0);
  for (int x = 0; x < picture.width; ++x) {
    const int bit = x * bits;
    // The leftmost pixel takes the highest bits of a byte. At 4 bits, x = 0 shifts by 4 and x = 1
    // by 0; at 1 bit, x = 0 shifts by 7.
    out[start + bit / 8] |=
        static_cast<std::uint8_t>(picture.indexes[y * picture.width + x] << (8 - bits - bit % 8));
  }
}

// Runs of equal indexes, after one absolute run of the first three pixels.
inline void EncodeRleRow(const Indexed& picture, int y, bool rle8, Bytes& out) {
  // Returns a single byte, so the values can go straight into the byte lists below.
  auto index = [&](int x) {
    return picture.indexes[static_cast<std::size_t>(y * picture.width + x)];
  };
  int x = 0;
  if (picture.width >= 3) {
    // A zero byte followed by a count of 3 or more announces literal pixels. Counts 0, 1 and 2
    // mean end of line, end of bitmap and a move, so three is the shortest literal run and
    // narrower pictures skip it.
    out.insert(out.end(), {0, 3});
    if (rle8) {
      // Literal data must end on a 16-bit boundary, so three index bytes need one byte of padding.
      // In RLE4 three indexes already fill two bytes, with the last half byte unused.
      out.insert(out.end(), {index(0), index(1), index(2), 0});
    } else {
      out.insert(out.end(), {static_cast<std::uint8_t>(index(0) << 4 | index(1)),
                             static_cast<std::uint8_t>(index(2) << 4)});
    }
    x = 3;
  }
  while (x < picture.width) {
    // The count is one byte, so a longer stretch of equal pixels is split at 255.
    int run = 1;
    while (x + run < picture.width && run < 255 && index(x + run) == index(x)) ++run;
    out.push_back(static_cast<std::uint8_t>(run));
    // RLE4 alternates between the two halves of the byte while it repeats, so a run of one index
    // needs the same value in both: index 5 gives 0x55.
    out.push_back(rle8 ? index(x) : static_cast<std::uint8_t>(index(x) << 4 | index(x)));
    x += run;
  }
}

// Everything between the 14-byte file header and the pixels is gathered in info first, because the
// file header states the total size and the pixel offset, known only once both parts are complete.
inline Bytes MakeBmp(const Indexed& picture, const BmpForm& form) {
  const bool core = form.headerSize == 12;
  const bool indexed = form.bits <= 8;
  Bytes info;
  Put32(info, static_cast<std::uint32_t>(form.headerSize));
  if (core) {
    // The core header holds 16-bit sizes and ends after the bit count; it has no fields for
    // compression, resolution or palette size.
    Put16(info, static_cast<unsigned>(picture.width));
    Put16(info, static_cast<unsigned>(picture.height));
    Put16(info, 1);
    Put16(info, static_cast<unsigned>(form.bits));
  } else {
    Put32(info, static_cast<std::uint32_t>(picture.width));
    // A negative height marks rows stored top first. It must agree with the row order chosen in
    // the pixel loop, or the picture reads upside down.
    Put32(info, static_cast<std::uint32_t>(form.topDown ? -picture.height : picture.height));
    Put16(info, 1);
    Put16(info, static_cast<unsigned>(form.bits));
    Put32(info, static_cast<std::uint32_t>(form.compression));
    Put32(info, 0);
    // Resolution across and down in pixels per metre, roughly 72 per inch.
    Put32(info, 2835);
    Put32(info, 2835);
    // Stating the real palette size lets a short palette stand, for example 8 entries at 8 bits
    // instead of 256.
    Put32(info, indexed ? static_cast<std::uint32_t>(picture.palette.size()) : 0);
    Put32(info, 0);
  }
  // Bit fields: 5-6-5 for 16 bits; for 32 bits an unusual order (blue in the top byte).
  const std::uint32_t masks16[3] = {0xF800, 0x07E0, 0x001F};
  const std::uint32_t masks32[3] = {0x0000FF00, 0x00FF0000, 0xFF000000};
  const std::uint32_t* masks = form.bits == 16 ? masks16 : masks32;
  if (form.compression == 3) {
    // The masks land at offset 40 in red, green, blue order. That is right after a 40-byte header
    // and also where the 108-byte header keeps its own masks.
    for (int i = 0; i < 3; ++i) Put32(info, masks[i]);
  }
  // Fills a 108-byte header with zeros after the fields written so far. For a 40-byte header with
  // masks the target is 52, so the masks are kept and nothing is added.
  info.resize(static_cast<std::size_t>(form.headerSize) +
                  (form.compression == 3 && form.headerSize == 40 ? 12 : 0),
              0);
  if (indexed) {
    for (const Rgb& c : picture.palette) {
      // Palette entries are blue, green, red; only the core header's lack the fourth, reserved
      // byte.
      info.insert(info.end(), {c.b, c.g, c.r});
      if (!core) info.push_back(0);
    }
  }

  Bytes pixels;
  for (int row = 0; row < picture.height; ++row) {
    // row counts in file order and y in picture order. Bottom-up with height 3, row 0 stores y =
    // 2.
    const int y = form.topDown ? row : picture.height - 1 - row;
    if (form.compression == 1 || form.compression == 2) {
      EncodeRleRow(picture, y, form.compression == 1, pixels);
      // Each RLE row closes with 0 0, the last with 0 1 for the end of the bitmap. These rows take
      // no padding to four bytes, so the loop continues before the padding step.
      pixels.insert(pixels.end(),
                    {0, static_cast<std::uint8_t>(row + 1 == picture.height ? 1 : 0)});
      continue;
    }
    if (indexed) {
      PackIndexes(picture, y, form.bits, pixels);
      continue;
    }
    // Marks where this row begins, so the padding below counts only this row's bytes: 3 pixels of
    // 24 bits are 9 bytes and get 3 more.
    const std::size_t start = pixels.size();
    for (int x = 0; x < picture.width; ++x) {
      const Rgb c = picture.at(x, y);
      if (form.bits == 24) {
        pixels.insert(pixels.end(), {c.b, c.g, c.r});
      } else if (form.bits == 16) {
        // Without masks, 16 bits mean 5-5-5 with the top bit unused. White is 0xFFFF with bit
        // fields and 0x7FFF without.
        const unsigned value = form.compression == 3
                                   ? ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3)
                                   : ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3);
        Put16(pixels, value);
      } else {
        // The shifts must match masks32. Written low byte first, bit fields give 0, r, g, b in the
        // file and the plain form gives b, g, r, 0.
        Put32(pixels, form.compression == 3
                          ? (std::uint32_t{c.r} << 8) | (std::uint32_t{c.g} << 16) |
                                (std::uint32_t{c.b} << 24)
                          : (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b);
      }
    }
    while ((pixels.size() - start) % 4 != 0) pixels.push_back(0);
  }

  Bytes file{'B', 'M'};
  Put32(file, static_cast<std::uint32_t>(14 + info.size() + pixels.size()));
  Put32(file, 0);
  // Offset of the pixels from the start of the file: 54 with a 40-byte header and no palette, 62
  // with a palette of two colours.
  Put32(file, static_cast<std::uint32_t>(14 + info.size()));
  file.insert(file.end(), info.begin(), info.end());
  file.insert(file.end(), pixels.begin(), pixels.end());
  return file;
}

// ---- JPEG ----

// Quadrant colours (or their grey levels with components 1).
inline Bytes MakeJpeg(int width, int height, int components = 3, bool progressive = false,
                      int quality = 95) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // The error handler must be in place before the compressor is created, since creation can
  // already report errors. The standard handler ends the process on a fatal one.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // The library allocates the buffer and may replace it while it grows; buffer and size are valid
  // only after jpeg_finish_compress.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on the input colour space, so that is set before this call. Quality and
  // progression come after it, because it would reset them.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * components);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb c = QuadrantColour(x, y, width, height);
      if (components == 1) {
        // The plain average in whole numbers: red gives 90, green 86, blue 93 and yellow 163.
        // Tests that expect grey levels must use the same formula.
        row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>((c.r + c.g + c.b) / 3);
      } else {
        row[static_cast<std::size_t>(x) * 3] = c.r;
        row[static_cast<std::size_t>(x) * 3 + 1] = c.g;
        row[static_cast<std::size_t>(x) * 3 + 2] = c.b;
      }
    }
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&info, &pointer, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Copied before the free, since destroying the compressor leaves the memory buffer to the
  // caller.
  Bytes jpeg(buffer, buffer + size);
  std::free(buffer);
  return jpeg;
}

// ---- PNG ----

inline void AppendPng(png_structp png, png_bytep data, png_size_t length) {
  // The pointer handed to png_set_write_fn comes back here. The library delivers the file in many
  // pieces, so each is appended.
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// RGBA pixels (top row first) written as the given colour type, 8 bits.
inline Bytes MakePng(int width, int height, const std::vector<std::uint8_t>& rgba, int colourType,
                     bool interlaced = false) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // out must stay in place until png_write_end returns, as the writer holds its address.
  png_set_write_fn(png, &out, AppendPng, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Samples per pixel in a row. Anything but the three types named is laid out as RGBA, so palette
  // pictures are not for this function.
  const int channels = colourType == PNG_COLOR_TYPE_GRAY         ? 1
                       : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                       : colourType == PNG_COLOR_TYPE_RGB        ? 3
                                                                 : 4;
  std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(height));
  std::vector<png_bytep> pointers;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = &rgba[static_cast<std::size_t>(y * width + x) * 4];
      auto& row = rows[static_cast<std::size_t>(y)];
      // Grey takes the red sample alone, so callers pass equal r, g and b. Alpha is dropped for
      // types without it.
      if (channels <= 2) row.push_back(p[0]);
      if (channels >= 3) row.insert(row.end(), {p[0], p[1], p[2]});
      if (channels == 2 || channels == 4) row.push_back(p[3]);
    }
    // Taken only once the row is full, since growing it could move its data. The outer vector
    // already has its final size, so the pointers hold until the write.
    pointers.push_back(rows[static_cast<std::size_t>(y)].data());
  }
  // Given all the rows at once, the library makes the Adam7 passes itself; the rows stay in normal
  // order even when interlaced.
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// ---- GIF ----

inline int AppendGif(GifFileType* gif, const GifByteType* data, int length) {
  // UserData is the first argument of EGifOpen. The returned count must equal length, or the
  // library takes the write as failed.
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// The picture as one frame at (left, top) of a screen of the given size; a
// transparent index of -1 writes no graphic control extension.
inline Bytes MakeGif(const Indexed& picture, int transparentIndex = -1, int screenWidth = 0,
                     int screenHeight = 0, int left = 0, int top = 0, bool interlaced = false) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, AppendGif, &error);
  // A GIF colour table has a power of two entries, so it is always 8 with unused ones black. The
  // palette may therefore hold at most 8 colours.
  GifColorType colours[8] = {};
  for (std::size_t i = 0; i < picture.palette.size(); ++i) {
    colours[i] = GifColorType{picture.palette[i].r, picture.palette[i].g, picture.palette[i].b};
  }
  ColorMapObject* map = GifMakeMapObject(8, colours);
  // Chooses the 89a version, which graphic control extensions belong to. It must come before the
  // screen description, which writes the version into the file.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, screenWidth > 0 ? screenWidth : picture.width,
                    screenHeight > 0 ? screenHeight : picture.height, 8, 0, map);
  if (transparentIndex >= 0) {
    // The first byte flags a transparent colour, the next two are a zero delay and the last is its
    // index. The extension applies to the image that follows, so it is written before the image
    // description.
    const GifByteType control[4] = {0x01, 0, 0, static_cast<GifByteType>(transparentIndex)};
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
  }
  EGifPutImageDesc(gif, left, top, picture.width, picture.height, interlaced, nullptr);
  std::vector<int> order;
  if (interlaced) {
    // The library stores lines in the order it gets them, so an interlaced picture is reordered
    // here. At height 10 the passes are 0 8, then 4, then 2 6, then 1 3 5 7 9.
    for (int pass = 0; pass < 4; ++pass) {
      const int starts[] = {0, 4, 2, 1};
      const int steps[] = {8, 8, 4, 2};
      for (int y = starts[pass]; y < picture.height; y += steps[pass]) order.push_back(y);
    }
  } else {
    for (int y = 0; y < picture.height; ++y) order.push_back(y);
  }
  for (int y : order) {
    // A copy, because EGifPutLine takes a writable line and the picture is const.
    std::vector<GifPixelType> line(picture.indexes.begin() + y * picture.width,
                                   picture.indexes.begin() + (y + 1) * picture.width);
    EGifPutLine(gif, line.data(), picture.width);
  }
  // Closing writes the end of the file, so out is complete only now. The colour map is freed
  // separately because the screen description keeps its own copy.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

// ---- icon and cursor ----

// A bitmap image of an icon: 24 or 32 bits, with its AND mask (transparent where
// `transparent` says); with alphaInPixels a 32-bit image carries the same as alpha,
// otherwise its alpha bytes are all 0 and only the mask tells.
inline Bytes MakeIconDib(const Indexed& picture, int bits, const std::vector<bool>& transparent,
                         bool alphaInPixels = false) {
  Bytes dib;
  Put32(dib, 40);
  Put32(dib, static_cast<std::uint32_t>(picture.width));
  // The height counts the colour rows and the mask rows together, so a 16-pixel icon states 32
  // here and 16 in its directory entry.
  Put32(dib, static_cast<std::uint32_t>(picture.height * 2));
  Put16(dib, 1);
  Put16(dib, static_cast<unsigned>(bits));
  // Six zero fields of 4 bytes fill the header from 16 bytes to the 40 it declares.
  for (int i = 0; i < 6; ++i) Put32(dib, 0);
  for (int y = picture.height - 1; y >= 0; --y) {
    const std::size_t start = dib.size();
    for (int x = 0; x < picture.width; ++x) {
      const Rgb c = picture.at(x, y);
      dib.insert(dib.end(), {c.b, c.g, c.r});
      if (bits == 32) {
        const bool clear = transparent[static_cast<std::size_t>(y * picture.width + x)];
        dib.push_back(alphaInPixels && !clear ? 255 : 0);
      }
    }
    while ((dib.size() - start) % 4 != 0) dib.push_back(0);
  }
  // One bit per pixel, padded to 32-bit words whatever the colour depth: width 16 takes 4 bytes
  // and width 33 takes 8.
  const std::size_t maskRow = (static_cast<std::size_t>(picture.width) + 31) / 32 * 4;
  for (int y = picture.height - 1; y >= 0; --y) {
    Bytes row(maskRow, 0);
    for (int x = 0; x < picture.width; ++x) {
      // A set bit means transparent and the leftmost pixel is the highest bit: x = 10 sets 0x20 in
      // byte 1. The vector runs top row first, while the mask is stored bottom row first like the
      // colours.
      if (transparent[static_cast<std::size_t>(y * picture.width + x)])
        row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    dib.insert(dib.end(), row.begin(), row.end());
  }
  return dib;
}

// An icon (type 1) or cursor (type 2) file of the given images, each with the size
// its directory entry claims.
struct IconImage {
  // The claimed size goes into the directory without being compared with data, so a test can make
  // the two disagree.
  int width = 0;
  int height = 0;
  Bytes data;
};

inline Bytes MakeIcon(const std::vector<IconImage>& images, int type = 1) {
  Bytes file;
  Put16(file, 0);
  Put16(file, static_cast<unsigned>(type));
  Put16(file, static_cast<unsigned>(images.size()));
  // Image data starts after the 6-byte header and one 16-byte entry per image: 38 for two images.
  // The second loop must append the data in the same order for the offsets to hold.
  std::size_t offset = 6 + 16 * images.size();
  for (const IconImage& image : images) {
    // The field is one byte, so 256 is written as 0, which readers take as 256.
    file.push_back(static_cast<std::uint8_t>(image.width >= 256 ? 0 : image.width));
    file.push_back(static_cast<std::uint8_t>(image.height >= 256 ? 0 : image.height));
    file.push_back(0);
    file.push_back(0);
    Put16(file, 1);
    // Written as 32 bits whatever the depth of the data. In a cursor this field and the one before
    // it hold the hot spot instead, giving (1, 32).
    Put16(file, 32);
    Put32(file, static_cast<std::uint32_t>(image.data.size()));
    Put32(file, static_cast<std::uint32_t>(offset));
    offset += image.data.size();
  }
  for (const IconImage& image : images)
    file.insert(file.end(), image.data.begin(), image.data.end());
  return file;
}

// ---- PCX ----

inline void PutPcxRun(Bytes& out, std::uint8_t value, int count) {
  // A byte with its top two bits set is read as a count, so a single value from 0xC0 up still
  // needs one: 255 once is C1 FF, while 7 once is just 07. count must be 1 to 63.
  if (count > 1 || value >= 0xC0) {
    out.push_back(static_cast<std::uint8_t>(0xC0 | count));
  }
  out.push_back(value);
}

// kind: "palette8" (1 plane of 8 bits and the 256-colour palette at the end), "rgb24"
// (3 planes of 8 bits), "mono" (1 plane of 1 bit, version 3), "ega" (4 planes of 1
// bit, version 3: the EGA colours; the picture's indexes are EGA colour numbers).
inline Bytes MakePcx(const Indexed& picture, const std::string& kind) {
  const bool eightBit = kind == "palette8" || kind == "rgb24";
  const int planes = kind == "rgb24" ? 3 : kind == "ega" ? 4 : 1;
  // Bytes for one plane of one row, rounded up to an even number: width 5 takes 6 bytes at 8 bits
  // and 2 at 1 bit.
  const int bytesPerLine = eightBit ? (picture.width + 1) / 2 * 2 : (picture.width + 15) / 16 * 2;
  Bytes file(128, 0);
  file[0] = 0x0A;
  file[1] = eightBit ? 5 : 3;
  file[2] = 1;
  file[3] = eightBit ? 8 : 1;
  // The header stores the last column and row, not the size. The first ones, in bytes 4 to 7, stay
  // 0, so width 5 is stored as 4.
  file[8] = static_cast<std::uint8_t>(picture.width - 1);
  file[9] = static_cast<std::uint8_t>((picture.width - 1) >> 8);
  file[10] = static_cast<std::uint8_t>(picture.height - 1);
  file[11] = static_cast<std::uint8_t>((picture.height - 1) >> 8);
  file[65] = static_cast<std::uint8_t>(planes);
  file[66] = static_cast<std::uint8_t>(bytesPerLine);
  file[67] = static_cast<std::uint8_t>(bytesPerLine >> 8);
  file[68] = 1;
  for (int y = 0; y < picture.height; ++y) {
    // Each plane of a row is encoded by itself, so no run crosses from one plane or row into the
    // next.
    for (int plane = 0; plane < planes; ++plane) {
      Bytes line(static_cast<std::size_t>(bytesPerLine), 0);
      for (int x = 0; x < picture.width; ++x) {
        const std::uint8_t index = picture.indexes[static_cast<std::size_t>(y * picture.width + x)];
        if (kind == "palette8") {
          line[static_cast<std::size_t>(x)] = index;
        } else if (kind == "rgb24") {
          const Rgb c = picture.palette[index];
          line[static_cast<std::size_t>(x)] = plane == 0 ? c.r : plane == 1 ? c.g : c.b;
        } else if ((index >> plane) & 1) {
          line[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
      }
      for (std::size_t x = 0; x < line.size();) {
        int run = 1;
        while (x + run < line.size() && run < 63 && line[x + run] == line[x]) ++run;
        PutPcxRun(file, line[x], run);
        x += static_cast<std::size_t>(run);
      }
    }
  }
  if (kind == "palette8") {
    // This marker and the 768 palette bytes must be the last 769 bytes of the file, where readers
    // look for them. Missing entries are filled with black to reach 256.
    file.push_back(0x0C);
    for (int i = 0; i < 256; ++i) {
      const Rgb c = i < static_cast<int>(picture.palette.size())
                        ? picture.palette[static_cast<std::size_t>(i)]
                        : Rgb{};
      file.insert(file.end(), {c.r, c.g, c.b});
    }
  }
  return file;
}

// ---- files ----

// A private folder under the build tree, removed when the test program ends. CTest runs
// the cases of one table as separate processes at the same time, so the folder's name
// carries the process id.
inline std::filesystem::path TestFolder(const std::string& name) {
  struct Folders {
    std::vector<std::filesystem::path> made;
    // Runs at normal program exit. The error code keeps a failed removal from throwing out of a
    // destructor, and a folder listed twice is simply absent the second time.
    ~Folders() {
      std::error_code ignored;
      for (const auto& folder : made) std::filesystem::remove_all(folder, ignored);
    }
  };
  static Folders folders;
  const std::filesystem::path folder = std::filesystem::path(BATCHJPEG_BINARY_DIR) / "test-output" /
                                       (name + "-" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left. It also means that asking
  // for the same name twice in one process empties the first folder.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  folders.made.push_back(folder);
  return folder;
}

// Replaces any existing content. The folder must exist already, as the stream creates only the
// file; it is closed on return, so the path can be read at once.
inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace picture_fixtures

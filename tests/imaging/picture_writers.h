// The tests' pictures, made in memory with the format libraries themselves: JPEG with
// libjpeg (its segments with libjpeg's own marker writers, not the program's), PNG with
// libpng, GIF with giflib, TIFF with libtiff, Exif segments with libexif and ICC profiles
// with Little CMS; BMP, icon and PCX by hand, whose layouts are simple. Colour pictures
// are asymmetric patterns of distinct colours, so a flip, a mirror or a red/blue swap
// shows. Beside the writers, the tests' own readers of what the program wrote, straight
// from the libraries.
#pragma once

#include <gif_lib.h>
#include <lcms2.h>
#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <span>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace picture_writers {

using Bytes = std::vector<std::uint8_t>;

// ---- colours and patterns ----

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
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indexes;
  std::vector<Rgb> palette;

  Rgb at(int x, int y) const { return palette[indexes[static_cast<std::size_t>(y * width + x)]]; }
};

// colours (2 to 8) of kColours in a pattern that no flip, mirror or transposition
// maps onto itself.
inline Indexed Pattern(int width, int height, int colours) {
  Indexed picture{width, height, {}, {kColours.begin(), kColours.begin() + colours}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int index = (x + 2 * y) % 5 == 0 ? 0 : 1 + (3 * x + y) % (colours - 1);
      picture.indexes.push_back(static_cast<std::uint8_t>(index));
    }
  }
  return picture;
}

// Four quadrants in distinct colours, which survive resampling and lossy coding: red,
// green / blue, yellow.
inline const std::vector<Rgb> kQuadrantColours = {
    {210, 40, 30}, {40, 190, 60}, {40, 60, 200}, {235, 215, 50}};

inline std::uint8_t QuadrantOf(int x, int y, int width, int height) {
  return static_cast<std::uint8_t>((x >= width / 2 ? 1 : 0) | (y >= height / 2 ? 2 : 0));
}

inline Rgb QuadrantColour(int x, int y, int width, int height) {
  return kQuadrantColours[QuadrantOf(x, y, width, height)];
}

// The quadrants as a picture of four palette indexes, for the writers of indexed formats.
inline Indexed Quadrants(int width, int height) {
  Indexed picture{width, height, {}, kQuadrantColours};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.indexes.push_back(QuadrantOf(x, y, width, height));
  }
  return picture;
}

// Pixels top row first, channels 1 (a grey ramp from left to right), 3 (quadrants) or 4
// (quadrants, every pixel of the given alpha).
inline Bytes MakePixels(int width, int height, int channels, int alpha = 255) {
  Bytes pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (channels == 1) {
        pixels.push_back(static_cast<std::uint8_t>(20 + (x * 200) / width));
        continue;
      }
      const Rgb c = QuadrantColour(x, y, width, height);
      pixels.insert(pixels.end(), {c.r, c.g, c.b});
      if (channels == 4) pixels.push_back(static_cast<std::uint8_t>(alpha));
    }
  }
  return pixels;
}

// ---- little-endian fields ----

inline void Put16(Bytes& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void Put32(Bytes& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

inline void Set32(Bytes& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// ---- JPEG ----

// A JPEG encoded by libjpeg at `quality` from the rows that row(y) gives (`components`
// bytes a pixel: 1 grey, 3 RGB, 4 CMYK, for which libjpeg writes an Adobe marker);
// beforeRows runs between jpeg_start_compress and the first row, where an encoder
// writes its markers, right after the JFIF header; beforeStart runs on the library's
// defaults, before jpeg_start_compress (to store CMYK as YCCK, for instance).
inline Bytes EncodeJpeg(int width, int height, int components, int quality,
                        const std::function<const std::uint8_t*(int)>& row,
                        const std::function<void(j_compress_ptr)>& beforeRows = {},
                        const std::function<void(j_compress_ptr)>& beforeStart = {}) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (beforeStart) beforeStart(&info);
  jpeg_start_compress(&info, TRUE);
  if (beforeRows) beforeRows(&info);
  for (int y = 0; y < height; ++y) {
    JSAMPROW rowPointer = const_cast<JSAMPROW>(row(y));
    jpeg_write_scanlines(&info, &rowPointer, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes jpeg(buffer, buffer + size);
  std::free(buffer);
  return jpeg;
}

// Pixels of `components` channels (1 grey, 3 RGB, 4 CMYK), top row first, as libjpeg
// writes them; with restartRows above 0, a restart marker every that many rows of blocks.
inline Bytes EncodeJpeg(std::span<const std::uint8_t> pixels, int width, int height, int components,
                        int quality = 95, bool progressive = false, int restartRows = 0) {
  return EncodeJpeg(
      width, height, components, quality,
      [&](int y) { return pixels.data() + static_cast<std::size_t>(y) * width * components; }, {},
      [&](j_compress_ptr info) {
        if (progressive) jpeg_simple_progression(info);
        info->restart_in_rows = restartRows;
      });
}

// The quadrants; components 1 (the grey ramp), 3 (RGB) or 4 (CMYK, the quadrant
// colours' complements).
inline Bytes MakeJpeg(int width, int height, int components = 3, int quality = 95,
                      bool progressive = false) {
  Bytes pixels = MakePixels(width, height, components == 1 ? 1 : 3);
  if (components == 4) {
    Bytes cmyk;
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
      for (int c = 0; c < 4; ++c)
        cmyk.push_back(
            static_cast<std::uint8_t>(255 - pixels[i + static_cast<std::size_t>(std::min(c, 2))]));
    }
    pixels.swap(cmyk);
  }
  return EncodeJpeg(pixels, width, height, components, quality, progressive);
}

struct Marker {
  int code;  // JPEG_APP0 + n
  Bytes data;
};

inline Bytes Signed(const char* signature, std::size_t signatureBytes, const std::string& body) {
  const std::string joined = std::string(signature, signatureBytes) + body;
  return Bytes(joined.begin(), joined.end());
}

inline Bytes XmpSegment(const std::string& packet) {
  return Signed("http://ns.adobe.com/xap/1.0/", 29, packet);
}

inline Bytes IptcSegment(const std::string& resources) {
  return Signed("Photoshop 3.0", 14, resources);
}

// The markers and the profile, written by libjpeg's own writers (not the program's)
// after the JFIF header.
inline void WriteMarkers(j_compress_ptr info, const std::vector<Marker>& markers,
                         const Bytes& icc) {
  for (const Marker& marker : markers) {
    jpeg_write_marker(info, marker.code, marker.data.data(),
                      static_cast<unsigned int>(marker.data.size()));
  }
  if (!icc.empty()) jpeg_write_icc_profile(info, icc.data(), static_cast<unsigned int>(icc.size()));
}

// RGB noise of fine detail: made at quality 20 it is already well compressed and grows
// when converted at 95; made at 100 it shrinks at 40. With the markers and the profile.
inline Bytes MakeDetailedJpeg(int width, int height, int quality,
                              const std::vector<Marker>& markers = {}, const Bytes& icc = {}) {
  Bytes pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 24);
  }
  return EncodeJpeg(
      width, height, 3, quality,
      [&](int y) { return pixels.data() + static_cast<std::size_t>(y) * width * 3; },
      [&](j_compress_ptr info) { WriteMarkers(info, markers, icc); });
}

// 8 x 8 blocks of random colours, the luminance stored at `quality` but the colour at
// chromaQuality: converted at a quality just below, the colour is stored finely and the
// file grows although its luminance is stored more coarsely. With the markers.
inline Bytes MakeCoarseColourJpeg(int width, int height, int quality, int chromaQuality,
                                  const std::vector<Marker>& markers = {}) {
  Bytes pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned block = static_cast<unsigned>((y / 8) * (width / 8 + 1) + x / 8);
      for (unsigned c = 0; c < 3; ++c) {
        pixels[(static_cast<std::size_t>(y) * width + x) * 3 + c] =
            static_cast<std::uint8_t>(((block * 3 + c) * 2654435761u) >> 24);
      }
    }
  }
  return EncodeJpeg(
      width, height, 3, quality,
      [&](int y) { return pixels.data() + static_cast<std::size_t>(y) * width * 3; },
      [&](j_compress_ptr info) { WriteMarkers(info, markers, {}); },
      [&](j_compress_ptr info) {
        unsigned int luminance[DCTSIZE2];
        std::copy(std::begin(info->quant_tbl_ptrs[0]->quantval),
                  std::end(info->quant_tbl_ptrs[0]->quantval), luminance);
        jpeg_set_quality(info, chromaQuality, TRUE);
        jpeg_add_quant_table(info, 0, luminance, 100, TRUE);
      });
}

// A JPEG of width x height copies of `pixel`, with the markers and the profile.
inline Bytes MakeSolidJpeg(int width, int height, int components,
                           const std::vector<std::uint8_t>& pixel,
                           const std::vector<Marker>& markers = {}, const Bytes& icc = {}) {
  std::vector<std::uint8_t> row;
  for (int x = 0; x < width; ++x) row.insert(row.end(), pixel.begin(), pixel.end());
  return EncodeJpeg(
      width, height, components, 95, [&](int) { return row.data(); },
      [&](j_compress_ptr info) { WriteMarkers(info, markers, icc); });
}

// The markers of a JPEG file in their order, up to the first scan: code and data.
inline std::vector<Marker> ListMarkers(const Bytes& jpeg) {
  std::vector<Marker> markers;
  std::size_t at = 2;  // after SOI
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA) {
    const std::size_t length = static_cast<std::size_t>(jpeg[at + 2] << 8 | jpeg[at + 3]);
    markers.push_back({jpeg[at + 1], Bytes(jpeg.begin() + static_cast<long>(at + 4),
                                           jpeg.begin() + static_cast<long>(at + 2 + length))});
    at += 2 + length;
  }
  return markers;
}

struct Decoded {
  int width = 0;
  int height = 0;
  int components = 0;  // in the file
  Bytes rgb;
};

// The test's own decoder, straight from libjpeg, to look at what the conversion wrote.
inline Decoded DecodeRgb(const Bytes& jpeg) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  Decoded decoded{static_cast<int>(info.output_width),
                  static_cast<int>(info.output_height),
                  info.num_components,
                  {}};
  decoded.rgb.resize(static_cast<std::size_t>(decoded.width * decoded.height * 3));
  while (info.output_scanline < info.output_height) {
    JSAMPROW row =
        decoded.rgb.data() + static_cast<std::size_t>(info.output_scanline) * decoded.width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return decoded;
}

inline Rgb PixelAt(const Decoded& d, int x, int y) {
  const std::uint8_t* p = d.rgb.data() + static_cast<std::size_t>((y * d.width + x) * 3);
  return {p[0], p[1], p[2]};
}

// ---- PNG ----

inline void AppendPng(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// 8-bit pixels of `channels` channels (1 grey, 2 grey and alpha, 3 RGB or 4 RGBA), top row
// first, as a PNG of the given depth (8, or 16 with each sample doubled as v * 257), with
// a gAMA chunk when `gamma` is above 0, an iCCP chunk when `icc` is given, and Adam7
// interlacing when asked; addChunks sets further chunks before the header is written.
inline Bytes EncodePng(std::span<const std::uint8_t> pixels, int width, int height, int channels,
                       int depth = 8,
                       double gamma = 0, const Bytes& icc = {}, bool interlaced = false,
                       const std::function<void(png_structp, png_infop)>& addChunks = {}) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, AppendPng, nullptr);
  const int colourTypes[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                             PNG_COLOR_TYPE_RGB_ALPHA};
  const int colourType = colourTypes[channels - 1];
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth,
               colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (gamma > 0) png_set_gAMA(png, info, gamma);
  if (!icc.empty()) {
    png_set_iCCP(png, info, "test profile", PNG_COMPRESSION_TYPE_BASE, icc.data(),
                 static_cast<png_uint_32>(icc.size()));
  }
  if (addChunks) addChunks(png, info);
  png_write_info(png, info);
  const std::size_t rowSamples = static_cast<std::size_t>(width * channels);
  const std::size_t rowBytes = rowSamples * static_cast<std::size_t>(depth / 8);
  Bytes image(rowBytes * static_cast<std::size_t>(height));
  std::vector<png_bytep> rows;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = image.data() + static_cast<std::size_t>(y) * rowBytes;
    for (std::size_t i = 0; i < rowSamples; ++i) {
      const std::uint8_t v = pixels[static_cast<std::size_t>(y) * rowSamples + i];
      if (depth == 8) {
        row[i] = v;
      } else {
        row[2 * i] = v;
        row[2 * i + 1] = v;
      }
    }
    rows.push_back(row);
  }
  // png_write_image writes the passes of an interlaced picture; a plain one row by row.
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// The quadrants (or the grey ramp); channels 1, 3 or 4; depth 8 or 16; a gAMA chunk
// when gamma is above 0.
inline Bytes MakePng(int width, int height, int channels, int depth = 8, int alpha = 255,
                     double gamma = 0) {
  return EncodePng(MakePixels(width, height, channels, alpha), width, height, channels, depth,
                   gamma);
}

// RGBA pixels (top row first) written as the given colour type, 8 bits: grey takes the
// red channel, and a type without alpha drops it.
inline Bytes MakeRgbaPng(int width, int height, const Bytes& rgba,
                         int colourType = PNG_COLOR_TYPE_RGB_ALPHA, bool interlaced = false) {
  const bool colour = (colourType & PNG_COLOR_MASK_COLOR) != 0;
  const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0;
  Bytes pixels;
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    pixels.push_back(rgba[i]);
    if (colour) pixels.insert(pixels.end(), {rgba[i + 1], rgba[i + 2]});
    if (alpha) pixels.push_back(rgba[i + 3]);
  }
  return EncodePng(pixels, width, height, (colour ? 3 : 1) + (alpha ? 1 : 0), 8, 0, {}, interlaced);
}

// A 2 x 2 RGB PNG carrying `icc` in its iCCP chunk.
inline Bytes MakePngWithProfile(const Bytes& icc) {
  const Bytes pixels = {10, 20, 30, 40, 50, 60, 10, 20, 30, 40, 50, 60};
  return EncodePng(pixels, 2, 2, 3, 8, 0, icc);
}

// ---- BMP ----

struct BmpForm {
  int bits = 24;
  int compression = 0;  // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
  bool topDown = false;
  int headerSize = 40;  // 12 (OS/2 core), 40, 108 (masks inside the header)
};

inline void PackIndexes(const Indexed& picture, int y, int bits, Bytes& out) {
  const std::size_t start = out.size();
  const std::size_t rowBytes = (static_cast<std::size_t>(picture.width) * bits + 31) / 32 * 4;
  out.resize(start + rowBytes, 0);
  for (int x = 0; x < picture.width; ++x) {
    const int bit = x * bits;
    out[start + bit / 8] |=
        static_cast<std::uint8_t>(picture.indexes[y * picture.width + x] << (8 - bits - bit % 8));
  }
}

// Runs of equal indexes, after one absolute run of the first three pixels.
inline void EncodeRleRow(const Indexed& picture, int y, bool rle8, Bytes& out) {
  auto index = [&](int x) {
    return picture.indexes[static_cast<std::size_t>(y * picture.width + x)];
  };
  int x = 0;
  if (picture.width >= 3) {
    out.insert(out.end(), {0, 3});
    if (rle8) {
      out.insert(out.end(), {index(0), index(1), index(2), 0});
    } else {
      out.insert(out.end(), {static_cast<std::uint8_t>(index(0) << 4 | index(1)),
                             static_cast<std::uint8_t>(index(2) << 4)});
    }
    x = 3;
  }
  while (x < picture.width) {
    int run = 1;
    while (x + run < picture.width && run < 255 && index(x + run) == index(x)) ++run;
    out.push_back(static_cast<std::uint8_t>(run));
    out.push_back(rle8 ? index(x) : static_cast<std::uint8_t>(index(x) << 4 | index(x)));
    x += run;
  }
}

inline Bytes MakeBmp(const Indexed& picture, const BmpForm& form) {
  const bool core = form.headerSize == 12;
  const bool indexed = form.bits <= 8;
  Bytes info;
  Put32(info, static_cast<std::uint32_t>(form.headerSize));
  if (core) {
    Put16(info, static_cast<unsigned>(picture.width));
    Put16(info, static_cast<unsigned>(picture.height));
    Put16(info, 1);
    Put16(info, static_cast<unsigned>(form.bits));
  } else {
    Put32(info, static_cast<std::uint32_t>(picture.width));
    Put32(info, static_cast<std::uint32_t>(form.topDown ? -picture.height : picture.height));
    Put16(info, 1);
    Put16(info, static_cast<unsigned>(form.bits));
    Put32(info, static_cast<std::uint32_t>(form.compression));
    Put32(info, 0);
    Put32(info, 2835);
    Put32(info, 2835);
    Put32(info, indexed ? static_cast<std::uint32_t>(picture.palette.size()) : 0);
    Put32(info, 0);
  }
  // Bit fields: 5-6-5 for 16 bits; for 32 bits an unusual order (blue in the top byte).
  const std::uint32_t masks16[3] = {0xF800, 0x07E0, 0x001F};
  const std::uint32_t masks32[3] = {0x0000FF00, 0x00FF0000, 0xFF000000};
  const std::uint32_t* masks = form.bits == 16 ? masks16 : masks32;
  if (form.compression == 3) {
    for (int i = 0; i < 3; ++i) Put32(info, masks[i]);
  }
  info.resize(static_cast<std::size_t>(form.headerSize) +
                  (form.compression == 3 && form.headerSize == 40 ? 12 : 0),
              0);
  if (indexed) {
    for (const Rgb& c : picture.palette) {
      info.insert(info.end(), {c.b, c.g, c.r});
      if (!core) info.push_back(0);
    }
  }

  Bytes pixels;
  for (int row = 0; row < picture.height; ++row) {
    const int y = form.topDown ? row : picture.height - 1 - row;
    if (form.compression == 1 || form.compression == 2) {
      EncodeRleRow(picture, y, form.compression == 1, pixels);
      pixels.insert(pixels.end(),
                    {0, static_cast<std::uint8_t>(row + 1 == picture.height ? 1 : 0)});
      continue;
    }
    if (indexed) {
      PackIndexes(picture, y, form.bits, pixels);
      continue;
    }
    const std::size_t start = pixels.size();
    for (int x = 0; x < picture.width; ++x) {
      const Rgb c = picture.at(x, y);
      if (form.bits == 24) {
        pixels.insert(pixels.end(), {c.b, c.g, c.r});
      } else if (form.bits == 16) {
        const unsigned value = form.compression == 3
                                   ? ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3)
                                   : ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3);
        Put16(pixels, value);
      } else {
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
  Put32(file, static_cast<std::uint32_t>(14 + info.size()));
  file.insert(file.end(), info.begin(), info.end());
  file.insert(file.end(), pixels.begin(), pixels.end());
  return file;
}

// ---- GIF ----

inline int AppendGif(GifFileType* gif, const GifByteType* data, int length) {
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
  GifColorType colours[8] = {};
  for (std::size_t i = 0; i < picture.palette.size(); ++i) {
    colours[i] = GifColorType{picture.palette[i].r, picture.palette[i].g, picture.palette[i].b};
  }
  ColorMapObject* map = GifMakeMapObject(8, colours);
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, screenWidth > 0 ? screenWidth : picture.width,
                    screenHeight > 0 ? screenHeight : picture.height, 8, 0, map);
  if (transparentIndex >= 0) {
    const GifByteType control[4] = {0x01, 0, 0, static_cast<GifByteType>(transparentIndex)};
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
  }
  EGifPutImageDesc(gif, left, top, picture.width, picture.height, interlaced, nullptr);
  std::vector<int> order;
  if (interlaced) {
    for (int pass = 0; pass < 4; ++pass) {
      const int starts[] = {0, 4, 2, 1};
      const int steps[] = {8, 8, 4, 2};
      for (int y = starts[pass]; y < picture.height; y += steps[pass]) order.push_back(y);
    }
  } else {
    for (int y = 0; y < picture.height; ++y) order.push_back(y);
  }
  for (int y : order) {
    std::vector<GifPixelType> line(picture.indexes.begin() + y * picture.width,
                                   picture.indexes.begin() + (y + 1) * picture.width);
    EGifPutLine(gif, line.data(), picture.width);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

// A bitmap array ("BA"): its 14-byte header, then the first element, a whole BMP file
// of 40-byte info header and no palette, whose pixel offset counts from the array's
// start.
inline Bytes MakeBitmapArray(const Bytes& bitmap) {
  Bytes array{'B', 'A'};
  Put32(array, static_cast<std::uint32_t>(14 + bitmap.size()));
  Put32(array, 0);  // no next element
  Put32(array, 0);
  array.insert(array.end(), bitmap.begin(), bitmap.end());
  Set32(array, 14 + 10, static_cast<std::uint32_t>(14 + 14 + 40));
  return array;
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
  Put32(dib, static_cast<std::uint32_t>(picture.height * 2));
  Put16(dib, 1);
  Put16(dib, static_cast<unsigned>(bits));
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
  const std::size_t maskRow = (static_cast<std::size_t>(picture.width) + 31) / 32 * 4;
  for (int y = picture.height - 1; y >= 0; --y) {
    Bytes row(maskRow, 0);
    for (int x = 0; x < picture.width; ++x) {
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
  int width = 0;
  int height = 0;
  Bytes data;
};

inline Bytes MakeIcon(const std::vector<IconImage>& images, int type = 1) {
  Bytes file;
  Put16(file, 0);
  Put16(file, static_cast<unsigned>(type));
  Put16(file, static_cast<unsigned>(images.size()));
  std::size_t offset = 6 + 16 * images.size();
  for (const IconImage& image : images) {
    file.push_back(static_cast<std::uint8_t>(image.width >= 256 ? 0 : image.width));
    file.push_back(static_cast<std::uint8_t>(image.height >= 256 ? 0 : image.height));
    file.push_back(0);
    file.push_back(0);
    Put16(file, 1);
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
  const int bytesPerLine = eightBit ? (picture.width + 1) / 2 * 2 : (picture.width + 15) / 16 * 2;
  Bytes file(128, 0);
  file[0] = 0x0A;
  file[1] = eightBit ? 5 : 3;
  file[2] = 1;
  file[3] = eightBit ? 8 : 1;
  file[8] = static_cast<std::uint8_t>(picture.width - 1);
  file[9] = static_cast<std::uint8_t>((picture.width - 1) >> 8);
  file[10] = static_cast<std::uint8_t>(picture.height - 1);
  file[11] = static_cast<std::uint8_t>((picture.height - 1) >> 8);
  file[65] = static_cast<std::uint8_t>(planes);
  file[66] = static_cast<std::uint8_t>(bytesPerLine);
  file[67] = static_cast<std::uint8_t>(bytesPerLine >> 8);
  file[68] = 1;
  for (int y = 0; y < picture.height; ++y) {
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

// ---- TIFF ----

// A TIFF of 8-bit rows, grey (each byte one pixel) or RGB (channels 3), written by
// libtiff to path with an orientation tag (0: none), optionally a profile, compressed
// as libtiff's `compression` code says, in strips of rowsPerStrip rows (0: as many as
// libtiff chooses). beforePicture runs first, on the open file: it may write directories
// of its own and set tags of the picture's directory after it creates that.
inline bool WriteTiff(const std::string& path, const std::vector<Bytes>& rows, int orientation,
                      const Bytes& icc = {}, int channels = 1, int compression = COMPRESSION_NONE,
                      int rowsPerStrip = 0, const std::function<void(TIFF*)>& beforePicture = {}) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (tiff == nullptr) return false;
  if (beforePicture) beforePicture(tiff);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(rows[0].size() / channels));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(rows.size()));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, channels);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, channels == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
  if (rowsPerStrip > 0) TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
  if (orientation != 0) TIFFSetField(tiff, TIFFTAG_ORIENTATION, orientation);
  if (!icc.empty())
    TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(icc.size()), icc.data());
  bool ok = true;
  for (std::size_t y = 0; y < rows.size() && ok; ++y) {
    Bytes row = rows[y];
    ok = TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
  }
  TIFFClose(tiff);
  return ok;
}

// The quadrants as the RGB rows WriteTiff takes.
inline std::vector<Bytes> QuadrantRows(int width, int height) {
  const Bytes pixels = MakePixels(width, height, 3);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  std::vector<Bytes> rows;
  for (int y = 0; y < height; ++y) {
    const auto start = pixels.begin() + static_cast<long>(static_cast<std::size_t>(y) * rowBytes);
    rows.emplace_back(start, start + static_cast<long>(rowBytes));
  }
  return rows;
}

// The quadrants as an RGB TIFF with LZW compression in strips of 8 rows.
inline bool WriteTiff(const std::string& path, int width, int height) {
  return WriteTiff(path, QuadrantRows(width, height), 0, {}, 3, COMPRESSION_LZW, 8);
}

// ---- Exif ----

inline ExifEntry* AddEntry(ExifData* exif, ExifMem* memory, ExifIfd ifd, ExifTag tag) {
  ExifEntry* entry = exif_entry_new_mem(memory);
  exif_content_add_entry(exif->ifd[ifd], entry);
  exif_entry_initialize(entry, tag);
  exif_entry_unref(entry);
  return entry;
}

inline void AddText(ExifData* exif, ExifMem* memory, ExifIfd ifd, ExifTag tag,
                    const std::string& text) {
  ExifEntry* entry = exif_entry_new_mem(memory);
  entry->tag = tag;
  entry->format = EXIF_FORMAT_ASCII;
  entry->components = text.size() + 1;
  entry->size = static_cast<unsigned int>(text.size() + 1);
  entry->data = static_cast<unsigned char*>(exif_mem_alloc(memory, entry->size));
  std::memcpy(entry->data, text.c_str(), entry->size);
  exif_content_add_entry(exif->ifd[ifd], entry);
  exif_entry_unref(entry);
}

// The segment (from "Exif\0\0" on) libexif saves of `exif`, which it then releases with
// its memory.
inline Bytes SaveExif(ExifData* exif, ExifMem* memory) {
  unsigned char* saved = nullptr;
  unsigned int size = 0;
  exif_data_save_data(exif, &saved, &size);
  Bytes segment(saved, saved + size);
  exif_mem_free(memory, saved);
  exif_data_unref(exif);
  exif_mem_unref(memory);
  return segment;
}

constexpr const char* kCameraMake = "Test Camera Works";

// An Exif segment (from "Exif\0\0" on) with the camera's make, an Orientation (0: none)
// and optionally a thumbnail of `thumbnailBytes` bytes, in the given byte order.
inline Bytes MakeExif(int orientation, std::size_t thumbnailBytes = 0,
                      ExifByteOrder order = EXIF_BYTE_ORDER_INTEL) {
  ExifMem* memory = exif_mem_new_default();
  ExifData* exif = exif_data_new_mem(memory);
  exif_data_unset_option(exif, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_set_byte_order(exif, order);
  AddText(exif, memory, EXIF_IFD_0, EXIF_TAG_MAKE, kCameraMake);
  if (orientation != 0) {
    ExifEntry* entry = AddEntry(exif, memory, EXIF_IFD_0, EXIF_TAG_ORIENTATION);
    exif_set_short(entry->data, order, static_cast<ExifShort>(orientation));
  }
  if (thumbnailBytes > 0) {
    // libexif writes the thumbnail's directory only when it holds a tag of its own.
    AddEntry(exif, memory, EXIF_IFD_1, EXIF_TAG_X_RESOLUTION);
    exif->data =
        static_cast<unsigned char*>(exif_mem_alloc(memory, static_cast<ExifLong>(thumbnailBytes)));
    exif->size = static_cast<unsigned int>(thumbnailBytes);
    exif->data[0] = 0xFF;
    exif->data[1] = 0xD8;
  }
  return SaveExif(exif, memory);
}

// An Exif segment as a camera in its Adobe RGB mode writes it, without a profile:
// ColorSpace "Uncalibrated" and the interoperability index "R03".
inline Bytes MakeAdobeRgbExif() {
  ExifMem* memory = exif_mem_new_default();
  ExifData* exif = exif_data_new_mem(memory);
  exif_data_unset_option(exif, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_set_byte_order(exif, EXIF_BYTE_ORDER_INTEL);
  AddText(exif, memory, EXIF_IFD_0, EXIF_TAG_MAKE, kCameraMake);
  ExifEntry* space = AddEntry(exif, memory, EXIF_IFD_EXIF, EXIF_TAG_COLOR_SPACE);
  exif_set_short(space->data, EXIF_BYTE_ORDER_INTEL, 0xFFFF);
  AddText(exif, memory, EXIF_IFD_INTEROPERABILITY, EXIF_TAG_INTEROPERABILITY_INDEX, "R03");
  return SaveExif(exif, memory);
}

// What libexif reads back from a segment: orientation (0: none), thumbnail size, make.
struct ExifReading {
  int orientation = 0;
  unsigned int thumbnailBytes = 0;
  int thumbnailTags = 0;
  std::string make;
};

inline ExifReading ReadExif(const Bytes& segment) {
  ExifReading reading;
  ExifData* exif =
      exif_data_new_from_data(segment.data(), static_cast<unsigned int>(segment.size()));
  if (exif == nullptr) return reading;
  if (ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION)) {
    reading.orientation = exif_get_short(entry->data, exif_data_get_byte_order(exif));
  }
  if (ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_MAKE)) {
    reading.make.assign(reinterpret_cast<const char*>(entry->data),
                        strnlen(reinterpret_cast<const char*>(entry->data), entry->size));
  }
  reading.thumbnailBytes = exif->size;
  reading.thumbnailTags = static_cast<int>(exif->ifd[EXIF_IFD_1]->count);
  exif_data_unref(exif);
  return reading;
}

// ---- Orientation ----

// A picture stored 3 wide and 2 high, pixels A B C over D E F, and for each orientation
// what a viewer shows, row by row: the Exif definition of the eight values.
inline const std::vector<std::string> kStoredLabels = {"ABC", "DEF"};

struct OrientationCase {
  int tag;
  std::vector<std::string> upright;
};

inline const std::vector<OrientationCase> kOrientationCases = {
    {1, {"ABC", "DEF"}},     {2, {"CBA", "FED"}},     {3, {"FED", "CBA"}},
    {4, {"DEF", "ABC"}},     {5, {"AD", "BE", "CF"}}, {6, {"DA", "EB", "FC"}},
    {7, {"FC", "EB", "DA"}}, {8, {"CF", "BE", "AD"}},
};

// ---- ICC profiles ----

inline Bytes SaveProfile(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  Bytes bytes(size);
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

// Adobe RGB (1998): its primaries, D65 white and a pure gamma of 563/256.
inline Bytes AdobeRgbProfile() {
  cmsCIExyY white;
  cmsWhitePointFromTemp(&white, 6504);
  const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 563.0 / 256.0);
  cmsToneCurve* curves[3] = {gamma, gamma, gamma};
  Bytes bytes = SaveProfile(cmsCreateRGBProfile(&white, &primaries, curves));
  cmsFreeToneCurve(gamma);
  return bytes;
}

inline Bytes SrgbProfile() { return SaveProfile(cmsCreate_sRGBProfile()); }

// Grey stored linearly (gamma 1): a stored 128 is half the light, sRGB's 188.
inline Bytes LinearGreyProfile() {
  cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
  Bytes bytes = SaveProfile(cmsCreateGrayProfile(cmsD50_xyY(), linear));
  cmsFreeToneCurve(linear);
  return bytes;
}

// A CMYK printer profile whose inks print the plain way but with red and blue
// exchanged: cyan ink shows as yellow. What comes out tells whether the profile was used.
inline int SampleSwappedInks(const cmsUInt16Number in[], cmsUInt16Number out[], void* toLab) {
  const double k = 1 - in[3] / 65535.0;
  const cmsUInt16Number rgb[3] = {
      static_cast<cmsUInt16Number>((1 - in[2] / 65535.0) * k * 65535 + 0.5),
      static_cast<cmsUInt16Number>((1 - in[1] / 65535.0) * k * 65535 + 0.5),
      static_cast<cmsUInt16Number>((1 - in[0] / 65535.0) * k * 65535 + 0.5)};
  cmsDoTransform(static_cast<cmsHTRANSFORM>(toLab), rgb, out, 1);
  return TRUE;
}

inline Bytes SwappedInksCmykProfile() {
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHTRANSFORM toLab =
      cmsCreateTransform(srgb, TYPE_RGB_16, lab, TYPE_Lab_16, INTENT_RELATIVE_COLORIMETRIC, 0);
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(profile, 4.3);
  cmsSetDeviceClass(profile, cmsSigOutputClass);
  cmsSetColorSpace(profile, cmsSigCmykData);
  cmsSetPCS(profile, cmsSigLabData);
  cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
  cmsStage* table = cmsStageAllocCLut16bit(nullptr, 9, 4, 3, nullptr);
  cmsStageSampleCLut16bit(table, SampleSwappedInks, toLab, 0);
  // The table's own input and output curves (identity), as a profile tag lays them out.
  cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr));
  cmsPipelineInsertStage(pipeline, cmsAT_END, table);
  cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
  cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
  cmsPipelineFree(pipeline);
  cmsDeleteTransform(toLab);
  cmsCloseProfile(srgb);
  cmsCloseProfile(lab);
  return SaveProfile(profile);
}

// ---- a photo's information in a PNG's chunks and a TIFF's tags ----

// What a camera says of a photo, as the PNG and TIFF writers below store it and the
// tests expect it back: the make (kCameraMake), model, time taken, a GPS latitude, the
// XMP's creator and the IPTC's city.
constexpr const char* kCameraModel = "Model 7";
constexpr const char* kTakenAt = "2024:05:06 07:08:09";
constexpr double kLatitude[3] = {52, 9, 30};  // 52° 9' 30" N
constexpr const char* kCreator = "A. Photographer";
constexpr const char* kCity = "Leiden";

inline const std::string kCreatorXmp =
    "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
    "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
    "xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:creator><rdf:Seq><rdf:li>" +
    std::string(kCreator) +
    "</rdf:li></rdf:Seq></dc:creator></rdf:Description></rdf:RDF></x:xmpmeta>";

// IPTC IIM data of one dataset: the city (record 2, dataset 90).
inline Bytes CityIptc() {
  const std::string dataset =
      std::string("\x1C\x02\x5A\x00", 4) + static_cast<char>(std::strlen(kCity)) + kCity;
  return Bytes(dataset.begin(), dataset.end());
}

// An Exif segment (from "Exif\0\0" on) with the camera's make and model, the time taken
// in the Exif directory, the latitude in the GPS directory and a thumbnail of 1000 bytes.
inline Bytes MakeCameraExif() {
  constexpr ExifByteOrder order = EXIF_BYTE_ORDER_INTEL;
  ExifMem* memory = exif_mem_new_default();
  ExifData* exif = exif_data_new_mem(memory);
  exif_data_unset_option(exif, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_set_byte_order(exif, order);
  AddText(exif, memory, EXIF_IFD_0, EXIF_TAG_MAKE, kCameraMake);
  AddText(exif, memory, EXIF_IFD_0, EXIF_TAG_MODEL, kCameraModel);
  AddText(exif, memory, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, kTakenAt);
  AddText(exif, memory, EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE_REF), "N");
  ExifEntry* latitude = exif_entry_new_mem(memory);
  latitude->tag = static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE);
  latitude->format = EXIF_FORMAT_RATIONAL;
  latitude->components = 3;
  latitude->size = 3 * 8;
  latitude->data = static_cast<unsigned char*>(exif_mem_alloc(memory, latitude->size));
  for (int i = 0; i < 3; ++i) {
    exif_set_rational(latitude->data + 8 * i, order,
                      ExifRational{static_cast<ExifLong>(kLatitude[i]), 1});
  }
  exif_content_add_entry(exif->ifd[EXIF_IFD_GPS], latitude);
  exif_entry_unref(latitude);
  AddEntry(exif, memory, EXIF_IFD_1, EXIF_TAG_X_RESOLUTION);
  exif->size = 1000;
  exif->data = static_cast<unsigned char*>(exif_mem_alloc(memory, exif->size));
  exif->data[0] = 0xFF;
  exif->data[1] = 0xD8;
  return SaveExif(exif, memory);
}

// The data as ImageMagick writes it into a "Raw profile type ..." text chunk: a line
// with the profile's name, one with its length, then its bytes in hexadecimal.
inline std::string RawProfile(const std::string& name, std::span<const std::uint8_t> data) {
  std::string text = "\n" + name + "\n" + std::to_string(data.size());
  for (std::size_t i = 0; i < data.size(); ++i) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", data[i]);
    text += (i % 36 == 0 ? "\n" : "") + std::string(hex);
  }
  return text + "\n";
}

// The quadrants as a PNG that carries `exif` (a segment from "Exif\0\0" on, or
// anything else to store as it is), the creator's XMP and the city's IPTC: the Exif
// in an eXIf chunk and the XMP in an iTXt chunk, as a camera application writes them, or
// each in a "Raw profile type" text chunk, as ImageMagick does; the IPTC so in both.
inline Bytes MakePngWithPhotoInfo(int width, int height, bool rawProfiles,
                                  const Bytes& exif = MakeCameraExif()) {
  const bool segment = exif.size() > 6 && std::memcmp(exif.data(), "Exif\0\0", 6) == 0;
  const std::span<const std::uint8_t> tiff = std::span(exif).subspan(segment ? 6 : 0);
  const std::string iptc = RawProfile("iptc", CityIptc());
  const std::string exifText = RawProfile("exif", exif);
  const Bytes xmpBytes(kCreatorXmp.begin(), kCreatorXmp.end());
  const std::string xmpText = RawProfile("xmp", xmpBytes);
  return EncodePng(MakePixels(width, height, 3), width, height, 3, 8, 0, {}, false,
                   [&](png_structp png, png_infop info) {
                     std::vector<png_text> texts;
                     const auto text = [&texts](int compression, const char* key,
                                                const std::string& value) {
                       png_text& added = texts.emplace_back();
                       added.compression = compression;
                       added.key = const_cast<char*>(key);
                       added.text = const_cast<char*>(value.c_str());
                     };
                     text(PNG_TEXT_COMPRESSION_zTXt, "Raw profile type iptc", iptc);
                     if (rawProfiles) {
                       text(PNG_TEXT_COMPRESSION_zTXt, "Raw profile type exif", exifText);
                       text(PNG_TEXT_COMPRESSION_zTXt, "Raw profile type xmp", xmpText);
                     } else {
                       text(PNG_ITXT_COMPRESSION_NONE, "XML:com.adobe.xmp", kCreatorXmp);
                       png_set_eXIf_1(png, info, static_cast<png_uint_32>(tiff.size()),
                                      const_cast<png_bytep>(tiff.data()));
                     }
                     png_set_text(png, info, texts.data(), static_cast<int>(texts.size()));
                   });
}

// The quadrants as an RGB TIFF with the camera's information in its tags: make and model
// in IFD0 beside the picture's own tags and an sRGB profile, the time taken in an Exif
// directory, the latitude in a GPS directory, the XMP in its XMLPacket tag and `iptc`
// (IIM data) in its IPTC tag.
inline bool WriteTiffWithPhotoInfo(const std::string& path, int width, int height,
                                   const Bytes& iptc = CityIptc()) {
  const auto writeTags = [&](TIFF* tiff) {
    // The Exif and GPS directories first, so that the picture's directory, written last,
    // can point at them.
    std::uint64_t exifAt = 0;
    std::uint64_t gpsAt = 0;
    TIFFCreateEXIFDirectory(tiff);
    TIFFSetField(tiff, EXIFTAG_DATETIMEORIGINAL, kTakenAt);
    TIFFWriteCustomDirectory(tiff, &exifAt);
    // Written; libtiff does not free a custom directory's values when the next is made.
    TIFFFreeDirectory(tiff);
    TIFFCreateGPSDirectory(tiff);
    TIFFSetField(tiff, GPSTAG_LATITUDEREF, "N");
    TIFFSetField(tiff, GPSTAG_LATITUDE, kLatitude);
    TIFFWriteCustomDirectory(tiff, &gpsAt);
    TIFFFreeDirectory(tiff);
    TIFFCreateDirectory(tiff);
    TIFFSetField(tiff, TIFFTAG_MAKE, kCameraMake);
    TIFFSetField(tiff, TIFFTAG_MODEL, kCameraModel);
    TIFFSetField(tiff, TIFFTAG_EXIFIFD, exifAt);
    TIFFSetField(tiff, TIFFTAG_GPSIFD, gpsAt);
    TIFFSetField(tiff, TIFFTAG_XMLPACKET, static_cast<std::uint32_t>(kCreatorXmp.size()),
                 kCreatorXmp.data());
    TIFFSetField(tiff, TIFFTAG_RICHTIFFIPTC, static_cast<std::uint32_t>(iptc.size()), iptc.data());
  };
  return WriteTiff(path, QuadrantRows(width, height), 0, SrgbProfile(), 3, COMPRESSION_LZW, 8,
                   writeTags);
}

// ---- files ----

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace picture_writers

// Pictures for the conversion tests, written with the format libraries (or by hand
// for BMP and PCX, whose layout is simple) so that every reader sees real files.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

namespace convert_fixtures {

using Bytes = std::vector<std::uint8_t>;

struct Rgb {
  int r, g, b;
};

// Four quadrants in distinct colours: a flip, a mirror or a red/blue swap all show.
inline Rgb QuadrantColour(int x, int y, int width, int height) {
  const bool right = x >= width / 2;
  const bool bottom = y >= height / 2;
  if (!bottom) return right ? Rgb{40, 190, 60} : Rgb{210, 40, 30};
  return right ? Rgb{235, 215, 50} : Rgb{40, 60, 200};
}

// Pixels top row first, channels 1 (grey ramp), 3 (quadrants) or 4 (quadrants, alpha
// from the given function).
inline Bytes MakePixels(int width, int height, int channels, int alpha = 255) {
  Bytes pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (channels == 1) {
        pixels.push_back(static_cast<std::uint8_t>(20 + (x * 200) / width));
        continue;
      }
      const Rgb c = QuadrantColour(x, y, width, height);
      pixels.insert(pixels.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                   static_cast<std::uint8_t>(c.b)});
      if (channels == 4) pixels.push_back(static_cast<std::uint8_t>(alpha));
    }
  }
  return pixels;
}

inline void Put16(Bytes& out, int value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

inline void Put32(Bytes& out, std::int64_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
}

// Pixels of `components` channels (1 grey, 3 RGB, 4 CMYK), top row first, as libjpeg
// writes them; with restartRows above 0, a restart marker every that many rows of blocks.
inline Bytes EncodeJpeg(const Bytes& pixels, int width, int height, int components,
                        int quality = 95, bool progressive = false, int restartRows = 0) {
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
  if (progressive) jpeg_simple_progression(&info);
  info.restart_in_rows = restartRows;
  jpeg_start_compress(&info, TRUE);
  for (int y = 0; y < height; ++y) {
    JSAMPROW row =
        const_cast<JSAMPROW>(pixels.data() + static_cast<std::size_t>(y) * width * components);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes jpeg(buffer, buffer + size);
  std::free(buffer);
  return jpeg;
}

// components 1 (grey), 3 (RGB) or 4 (CMYK, the quadrant colours' complements).
inline Bytes MakeJpeg(int width, int height, int components, int quality = 95,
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

// RGB noise of fine detail: made at quality 20 it is already well compressed and grows
// when converted at 95; made at 100 it shrinks at 40.
inline Bytes MakeDetailedJpeg(int width, int height, int quality) {
  Bytes pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 24);
  }
  return EncodeJpeg(pixels, width, height, 3, quality, false);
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

inline void AppendPng(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// 8-bit pixels of `channels` channels (1 grey, 2 grey and alpha, 3 RGB or 4 RGBA), top row
// first, as a PNG of the given depth (8, or 16 with each sample doubled as v * 257), with
// a gAMA chunk when `gamma` is above 0 and an iCCP chunk when `icc` is given.
inline Bytes EncodePng(const Bytes& pixels, int width, int height, int channels, int depth = 8,
                       double gamma = 0, const Bytes& icc = {}) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, AppendPng, nullptr);
  const int colourTypes[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                             PNG_COLOR_TYPE_RGB_ALPHA};
  const int colourType = colourTypes[channels - 1];
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth,
               colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (gamma > 0) png_set_gAMA(png, info, gamma);
  if (!icc.empty()) {
    png_set_iCCP(png, info, "test profile", PNG_COMPRESSION_TYPE_BASE, icc.data(),
                 static_cast<png_uint_32>(icc.size()));
  }
  png_write_info(png, info);
  const std::size_t rowSamples = static_cast<std::size_t>(width * channels);
  Bytes row(rowSamples * static_cast<std::size_t>(depth / 8));
  for (int y = 0; y < height; ++y) {
    for (std::size_t i = 0; i < rowSamples; ++i) {
      const std::uint8_t v = pixels[static_cast<std::size_t>(y) * rowSamples + i];
      if (depth == 8) {
        row[i] = v;
      } else {
        row[2 * i] = v;
        row[2 * i + 1] = v;
      }
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// channels 1, 3 or 4; depth 8 or 16; a gAMA chunk when gamma is above 0.
inline Bytes MakePng(int width, int height, int channels, int depth = 8, int alpha = 255,
                     double gamma = 0) {
  return EncodePng(MakePixels(width, height, channels, alpha), width, height, channels, depth,
                   gamma);
}

// Bottom-up BMP with a 40-byte info header: 24 bits, or 8 bits with a palette of the
// four quadrant colours.
inline Bytes MakeBmp(int width, int height, int bits) {
  const int rowBytes = ((width * bits / 8) + 3) & ~3;
  const int paletteBytes = bits == 8 ? 256 * 4 : 0;
  const int offset = 54 + paletteBytes;
  Bytes out{'B', 'M'};
  Put32(out, offset + rowBytes * height);
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, width);
  Put32(out, height);
  Put16(out, 1);
  Put16(out, bits);
  Put32(out, 0);
  Put32(out, rowBytes * height);
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  if (bits == 8) {
    for (int i = 0; i < 256; ++i) {
      const Rgb c = QuadrantColour(i & 1 ? width : 0, i & 2 ? height : 0, width, height);
      out.insert(out.end(), {static_cast<std::uint8_t>(c.b), static_cast<std::uint8_t>(c.g),
                             static_cast<std::uint8_t>(c.r), 0});
    }
  }
  for (int y = height - 1; y >= 0; --y) {
    const std::size_t start = out.size();
    for (int x = 0; x < width; ++x) {
      if (bits == 8) {
        out.push_back(
            static_cast<std::uint8_t>((x >= width / 2 ? 1 : 0) | (y >= height / 2 ? 2 : 0)));
      } else {
        const Rgb c = QuadrantColour(x, y, width, height);
        out.insert(out.end(), {static_cast<std::uint8_t>(c.b), static_cast<std::uint8_t>(c.g),
                               static_cast<std::uint8_t>(c.r)});
      }
    }
    out.resize(start + static_cast<std::size_t>(rowBytes), 0);
  }
  return out;
}

// PCX with run-length coding: 24 bits as three 8-bit planes, or 1 bit per plane with
// planes 1 (depth 1) when bitsPerPlane is 1.
inline Bytes MakePcx(int width, int height, int bitsPerPlane, int planes) {
  const int bytesPerLine = ((width * bitsPerPlane + 7) / 8 + 1) & ~1;
  Bytes out{0x0A, 5, 1, static_cast<std::uint8_t>(bitsPerPlane)};
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, width - 1);
  Put16(out, height - 1);
  Put16(out, 72);
  Put16(out, 72);
  for (int i = 0; i < 48; ++i)
    out.push_back(i < 3 ? 0 : 255);  // 16-colour palette: black, white...
  out.push_back(0);
  out.push_back(static_cast<std::uint8_t>(planes));
  Put16(out, bytesPerLine);
  Put16(out, 1);
  out.resize(128, 0);
  for (int y = 0; y < height; ++y) {
    for (int plane = 0; plane < planes; ++plane) {
      for (int i = 0; i < bytesPerLine; ++i) {
        std::uint8_t v = 0;
        if (bitsPerPlane == 8 && i < width) {
          const Rgb c = QuadrantColour(i, y, width, height);
          v = static_cast<std::uint8_t>(plane == 0 ? c.r : plane == 1 ? c.g : c.b);
        } else if (bitsPerPlane == 1) {
          v = 0xAA;
        }
        if (v >= 0xC0) out.push_back(0xC1);
        out.push_back(v);
      }
    }
  }
  return out;
}

// An RGB TIFF with LZW compression, written by libtiff to path.
inline bool WriteTiff(const std::string& path, int width, int height) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (tiff == nullptr) return false;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 8);
  Bytes pixels = MakePixels(width, height, 3);
  bool ok = true;
  for (int y = 0; y < height && ok; ++y) {
    ok = TIFFWriteScanline(tiff, pixels.data() + static_cast<std::size_t>(y * width * 3),
                           static_cast<std::uint32_t>(y), 0) == 1;
  }
  TIFFClose(tiff);
  return ok;
}

}  // namespace convert_fixtures

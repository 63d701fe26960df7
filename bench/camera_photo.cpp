#include "bench/camera_photo.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "imaging/jpeg_reader.h"
#include "imaging/picture.h"
#include "imaging/surface.h"
#include "platform/file.h"

namespace bench {

using bj::Bytes;
using bj::imaging::Raster;

std::optional<Raster> CameraPixels(const std::string& photo, int width, int height, int grain) {
  const auto bytes = bj::ReadFile(photo);
  auto decoded = bytes ? bj::imaging::DecodeJpeg(*bytes) : std::nullopt;
  if (!decoded || decoded->channels != 3) return std::nullopt;
  const bj::imaging::Picture picture{std::make_shared<const Raster>(std::move(*decoded))};
  // Drawn to cover the whole surface, centred: what sticks out is cut off.
  const double scale = std::max(static_cast<double>(width) / picture.raster->width,
                                static_cast<double>(height) / picture.raster->height);
  const int drawnWidth = static_cast<int>(picture.raster->width * scale + 0.5);
  const int drawnHeight = static_cast<int>(picture.raster->height * scale + 0.5);
  bj::imaging::Surface surface;
  if (!surface.SetSurfaceSize(width, height)) return std::nullopt;
  surface.DrawPicture(&picture, (width - drawnWidth) / 2, (height - drawnHeight) / 2, drawnWidth,
                      drawnHeight);

  Raster rgb;
  rgb.width = width;
  rgb.height = height;
  rgb.channels = 3;
  rgb.pixels.resize(static_cast<std::size_t>(width) * height * 3);
  std::minstd_rand random(2024);
  const std::uint32_t* pixel = surface.pixels();
  for (std::size_t i = 0; i < rgb.pixels.size(); i += 3, ++pixel) {
    for (int c = 0; c < 3; ++c) {
      const int value = static_cast<int>((*pixel >> (16 - 8 * c)) & 0xFF) +
                        static_cast<int>(random() % (2 * grain + 1)) - grain;
      rgb.pixels[i + static_cast<std::size_t>(c)] =
          static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    }
  }
  return rgb;
}

Bytes CameraJpeg(const Raster& rgb, int quality, bool progressive) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(rgb.width);
  info.image_height = static_cast<JDIMENSION>(rgb.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  for (int y = 0; y < rgb.height; ++y) {
    JSAMPROW row =
        const_cast<JSAMPROW>(rgb.pixels.data() + static_cast<std::size_t>(y) * rgb.width * 3);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes jpeg(buffer, buffer + size);
  std::free(buffer);
  return jpeg;
}

namespace {

void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

}  // namespace

Bytes CameraPng(const Raster& rgb) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, Append, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(rgb.width), static_cast<png_uint_32>(rgb.height),
               8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < rgb.height; ++y) {
    png_write_row(png, rgb.pixels.data() + static_cast<std::size_t>(y) * rgb.width * 3);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace bench

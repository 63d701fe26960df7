/*
 * Decodes a JPEG, scales it through a drawing surface and unpacks the result into a packed RGB
 * raster with noise added. The two encoders take such a raster, so formats can be compared on
 * identical pixels.
 */
#include "bench/camera_photo.h"

#include <algorithm>
#include <memory>
#include <random>

#include "imaging/draw/picture.h"
#include "imaging/draw/surface.h"
#include "imaging/jpeg/jpeg_reader.h"
#include "platform/file.h"
#include "tests/imaging/picture_writers.h"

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
  // A 4000 x 2000 photograph for 4000 x 3000 gets scale 1.5 and is drawn 6000 x 3000 from x =
  // -1000.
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
  // The fixed seed repeats the same grain on every run, keeping results comparable.
  std::minstd_rand random(2024);
  // Read straight through, so rows must follow one another without padding.
  const std::uint32_t* pixel = surface.pixels();
  for (std::size_t i = 0; i < rgb.pixels.size(); i += 3, ++pixel) {
    for (int c = 0; c < 3; ++c) {
      // Red sits in bits 16 to 23, blue lowest. With grain 8 the remainder is 0 to 16, shifted to
      // -8 to 8; grain must not be negative.
      const int value = static_cast<int>((*pixel >> (16 - 8 * c)) & 0xFF) +
                        static_cast<int>(random() % (2 * grain + 1)) - grain;
      // Unclamped, 250 + 8 would wrap to 2.
      rgb.pixels[i + static_cast<std::size_t>(c)] =
          static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    }
  }
  return rgb;
}

Bytes CameraJpeg(const Raster& rgb, int quality, bool progressive) {
  return picture_writers::EncodeJpeg(rgb.pixels, rgb.width, rgb.height, 3, quality, progressive);
}

Bytes CameraPng(const Raster& rgb) {
  return picture_writers::EncodePng(rgb.pixels, rgb.width, rgb.height, 3);
}

}  // namespace bench

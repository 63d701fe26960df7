// The drawing surface: an in-memory raster with a background colour. Its pixels are
// 32-bit 0xFFRRGGBB values, row by row, so the window can wrap them in a QImage
// (Format_RGB32) without copying to draw text on them.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/draw/picture.h"
#include "platform/text.h"

namespace bj::imaging {

class Surface {
 public:
  explicit Surface(std::uint32_t background = 0xFFFFFFFF);

  // Makes the raster again at the new size (below 1 counts as 1); old pixels stay at
  // the top left as far as they fit, new area takes the background colour. False (the
  // surface unchanged) when a raster of that size cannot be had.
  bool SetSurfaceSize(int width, int height);
  // Draws the picture stretched into exactly that rectangle (area averaging where it
  // shrinks, bilinear where it grows); nothing without a picture. A picture's alpha
  // lets through what is on the surface.
  void DrawPicture(const Picture* picture, int left, int top, int width, int height);
  void ClearSurface();
  // The 54-byte-header 24-bit bottom-up BMP file; 0 = own size, -p = p per cent (at
  // least 10). Empty when the size is not positive.
  Bytes ReadBackBitmap(int width, int height) const;

  int width() const { return width_; }
  int height() const { return height_; }
  std::uint32_t* pixels() { return pixels_.data(); }
  const std::uint32_t* pixels() const { return pixels_.data(); }
  std::uint32_t background() const { return background_; }

 private:
  int width_ = 1;
  int height_ = 1;
  std::uint32_t background_;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace bj::imaging

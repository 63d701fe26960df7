/*
 * Keeps a grid of packed pixels, paints pictures into it and reads it back as a BMP. Painting, and
 * reading back at another size, go through Stretch, which pulls source rows from one callback and
 * pushes finished rows into another; the callbacks here convert between packed pixels and byte
 * rows. Row y starts at y * width_ in pixels_, so the vector and the two size fields must change
 * together.
 */
#include "imaging/draw/surface.h"

#include <algorithm>
#include <climits>
#include <new>

#include "imaging/draw/bmp_writer.h"
#include "imaging/draw/stretch.h"

namespace bj::imaging {

namespace {

std::uint32_t Rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

// Over a surface pixel, a premultiplied colour with coverage alpha.
std::uint32_t Over(const std::uint8_t* premultiplied, std::uint32_t under) {
  // With alpha 128, a top value of 100 over 200 gives 100 + (200 * 127 + 127) / 255 = 200.
  const std::uint32_t rest = 255u - premultiplied[3];
  auto channel = [&](int shift, std::uint8_t top) {
    const std::uint32_t value = top + (((under >> shift) & 0xFF) * rest + 127) / 255;
    // A sum above 255 would spill into the neighbouring channel when Rgb packs it.
    return std::min<std::uint32_t>(value, 255);
  };
  return Rgb(channel(16, premultiplied[0]), channel(8, premultiplied[1]),
             channel(0, premultiplied[2]));
}

// 0 stands for the surface's own size, -p for p per cent of it (at least 10), rounded.
std::int64_t ReadBackSize(int requested, int own) {
  if (requested == 0) return own;
  if (requested > 0) return requested;
  // Widened before the negation, which would overflow for INT_MIN. For example, -50 of 301 gives
  // (15050 + 50) / 100 = 151, while 10 per cent of a size below 5 rounds to 0.
  const std::int64_t percent = std::max<std::int64_t>(-std::int64_t{requested}, 10);
  return (own * percent + 50) / 100;
}

}  // namespace

// One pixel, to match the initial width_ and height_ of 1.
Surface::Surface(std::uint32_t background) : background_(background), pixels_(1, background) {}

bool Surface::SetSurfaceSize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == width_ && height == height_) return true;
  if (!RasterBytes(width, height, 4)) return false;
  try {
    // Built beside the old raster, so a failed allocation leaves the surface as it was.
    std::vector<std::uint32_t> pixels(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height), background_);
    const std::size_t keep = static_cast<std::size_t>(std::min(width, width_));
    for (int y = 0; y < std::min(height, height_); ++y) {
      std::copy_n(pixels_.data() + static_cast<std::size_t>(y) * width_, keep,
                  pixels.data() + static_cast<std::size_t>(y) * width);
    }
    pixels_.swap(pixels);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Set only now, because the copy above still needs the old width_ to find the old rows.
  width_ = width;
  height_ = height;
  return true;
}

void Surface::DrawPicture(const Picture* picture, int left, int top, int width, int height) {
  if (picture == nullptr || !picture->raster || width <= 0 || height <= 0) return;
  const Raster& raster = *picture->raster;
  // The part of the rectangle on the surface.
  const std::int64_t x0 = std::max<std::int64_t>(left, 0);
  const std::int64_t y0 = std::max<std::int64_t>(top, 0);
  // Added in 64 bits, as left + width may exceed an int.
  const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{left} + width, width_);
  const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{top} + height, height_);
  if (x0 >= x1 || y0 >= y1) return;
  // The full width and height set the scale; clipping only narrows the part computed. With left
  // -30 and width 100 on a surface 50 wide, columns 30 to 79 are asked for.
  const StretchTarget target{width,
                             height,
                             static_cast<int>(x0 - left),
                             static_cast<int>(y0 - top),
                             static_cast<int>(x1 - left),
                             static_cast<int>(y1 - top)};

  const int channels = raster.channels;
  const std::size_t rowBytes = static_cast<std::size_t>(raster.width) * channels;
  const StretchSource source = [&](int y, std::uint8_t* scratch) -> const std::uint8_t* {
    const std::uint8_t* row = raster.pixels.data() + static_cast<std::size_t>(y) * rowBytes;
    if (channels != 4) return row;
    // Averaging premultiplied colours keeps a transparent pixel's colour out.
    for (int x = 0; x < raster.width; ++x, row += 4, scratch += 4) {
      for (int c = 0; c < 3; ++c)
        scratch[c] = static_cast<std::uint8_t>((row[c] * row[3] + 127) / 255);
      scratch[3] = row[3];
    }
    // The loop has moved scratch on by exactly one row, so this is its start again.
    return scratch - rowBytes;
  };
  const StretchSink sink = [&](int y, const std::uint8_t* values) {
    // Here y counts from the rectangle's top: with top -20 the first row delivered is 20, which
    // lands on surface row 0. The values already begin at column x0.
    std::uint32_t* out = pixels_.data() + static_cast<std::size_t>(top + y) * width_ + x0;
    for (std::int64_t x = x0; x < x1; ++x, ++out, values += channels) {
      switch (channels) {
        case 1:
          *out = Rgb(values[0], values[0], values[0]);
          break;
        case 3:
          *out = Rgb(values[0], values[1], values[2]);
          break;
        default:
          *out = Over(values, *out);
          break;
      }
    }
  };
  Stretch(raster.width, raster.height, channels, source, target, sink);
}

void Surface::ClearSurface() { std::fill(pixels_.begin(), pixels_.end(), background_); }

Bytes Surface::ReadBackBitmap(int width, int height) const {
  const std::int64_t w = ReadBackSize(width, width_);
  const std::int64_t h = ReadBackSize(height, height_);
  // A small surface at a low percentage can round to 0, and a percentage above 100 can pass
  // INT_MAX.
  if (w <= 0 || h <= 0 || w > INT_MAX || h > INT_MAX) return {};
  auto bmp = MakeBmp24(static_cast<int>(w), static_cast<int>(h));
  if (!bmp) return {};
  auto putRow = [&](int y, const std::uint32_t* pixels) {
    std::uint8_t* out = bmp->data() + Bmp24RowOffset(static_cast<int>(w), static_cast<int>(h), y);
    for (std::int64_t x = 0; x < w; ++x, out += 3) {
      out[0] = static_cast<std::uint8_t>(pixels[x]);
      out[1] = static_cast<std::uint8_t>(pixels[x] >> 8);
      out[2] = static_cast<std::uint8_t>(pixels[x] >> 16);
    }
  };
  if (w == width_ && h == height_) {
    for (int y = 0; y < height_; ++y)
      putRow(y, pixels_.data() + static_cast<std::size_t>(y) * width_);
    // The move is spelled out because *bmp is not itself a local variable, so a plain return would
    // copy the whole file.
    return std::move(*bmp);
  }

  const StretchSource source = [&](int y, std::uint8_t* scratch) -> const std::uint8_t* {
    const std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
    for (int x = 0; x < width_; ++x) {
      scratch[x * 3] = static_cast<std::uint8_t>(row[x] >> 16);
      scratch[x * 3 + 1] = static_cast<std::uint8_t>(row[x] >> 8);
      scratch[x * 3 + 2] = static_cast<std::uint8_t>(row[x]);
    }
    return scratch;
  };
  const StretchSink sink = [&](int y, const std::uint8_t* values) {
    std::uint8_t* out = bmp->data() + Bmp24RowOffset(static_cast<int>(w), static_cast<int>(h), y);
    for (std::int64_t x = 0; x < w; ++x, out += 3, values += 3) {
      out[0] = values[2];
      out[1] = values[1];
      out[2] = values[0];
    }
  };
  const StretchTarget target{static_cast<int>(w), static_cast<int>(h), 0, 0,
                             static_cast<int>(w), static_cast<int>(h)};
  // Without this check a failed stretch would return a BMP whose pixels were never written.
  if (!Stretch(width_, height_, 3, source, target, sink)) return {};
  return std::move(*bmp);
}

}  // namespace bj::imaging

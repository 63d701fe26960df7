#include "imaging/jpeg_planes.h"

#include <algorithm>
#include <new>

namespace bj::imaging {

namespace {

// The library's fixed-point RGB to YCbCr weights (16 fractional bits). Cb and Cr round
// with half less one, so that they never reach 256.
constexpr int kScaleBits = 16;
constexpr std::int32_t Fix(double x) {
  return static_cast<std::int32_t>(x * (1 << kScaleBits) + 0.5);
}
constexpr std::int32_t kHalf = std::int32_t{1} << (kScaleBits - 1);
constexpr std::int32_t kChromaOffset = std::int32_t{128} << kScaleBits;

// One row's Y, Cb and Cr at full resolution. The channel count is a constant so that the
// compiler can turn the loop into vector code: this is most of the cost of the planes.
template <int kChannels>
inline void ConvertRow(const std::uint8_t* in, int width, std::uint8_t* luma, std::uint8_t* blue,
                std::uint8_t* red) {
  for (int x = 0; x < width; ++x) {
    const std::int32_t r = in[x * kChannels];
    const std::int32_t g = in[x * kChannels + 1];
    const std::int32_t b = in[x * kChannels + 2];
    luma[x] = static_cast<std::uint8_t>(
        (Fix(0.29900) * r + Fix(0.58700) * g + Fix(0.11400) * b + kHalf) >> kScaleBits);
    blue[x] = static_cast<std::uint8_t>(
        (-Fix(0.16874) * r - Fix(0.33126) * g + Fix(0.5) * b + kChromaOffset + kHalf - 1) >>
        kScaleBits);
    red[x] = static_cast<std::uint8_t>(
        (Fix(0.5) * r - Fix(0.41869) * g - Fix(0.08131) * b + kChromaOffset + kHalf - 1) >>
        kScaleBits);
  }
}

// The rows of 3 and 4 channels, also built for processors with AVX2 (chosen when the
// program starts), whose 32-bit multiplies the plain x86-64 build cannot use.
__attribute__((target_clones("avx2", "default"))) void ConvertRgbRow(
    const std::uint8_t* in, int width, std::uint8_t* luma, std::uint8_t* blue, std::uint8_t* red) {
  ConvertRow<3>(in, width, luma, blue, red);
}
__attribute__((target_clones("avx2", "default"))) void ConvertRgbxRow(
    const std::uint8_t* in, int width, std::uint8_t* luma, std::uint8_t* blue, std::uint8_t* red) {
  ConvertRow<4>(in, width, luma, blue, red);
}

int RoundUp16(int value) { return (value + 15) / 16 * 16; }

bool Allocate(PixelBytes& plane, int width, int height) {
  const auto bytes = RasterBytes(width, height, 1);
  if (!bytes) return false;
  try {
    plane.resize(*bytes);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Rows past the picture repeat its last row.
void RepeatLastRow(PixelBytes& plane, int stride, int rows, int paddedRows) {
  const std::uint8_t* last = plane.data() + static_cast<std::size_t>(rows - 1) * stride;
  for (int y = rows; y < paddedRows; ++y) {
    std::copy_n(last, stride, plane.data() + static_cast<std::size_t>(y) * stride);
  }
}

}  // namespace

std::optional<JpegPlanes> JpegPlanes::FromRaster(const Raster& raster) {
  if (raster.width < 1 || raster.height < 1 || raster.channels < 1 || raster.channels == 2 ||
      raster.channels > 4) {
    return std::nullopt;
  }
  JpegPlanes planes;
  planes.width = raster.width;
  planes.height = raster.height;
  planes.grey = raster.channels == 1;
  planes.paddedWidth = RoundUp16(raster.width);
  planes.paddedHeight = RoundUp16(raster.height);
  const int width = raster.width;
  const int stride = planes.paddedWidth;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * raster.channels;
  if (!Allocate(planes.luma, stride, planes.paddedHeight)) return std::nullopt;
  if (planes.grey) {
    for (int y = 0; y < raster.height; ++y) {
      std::uint8_t* out = planes.luma.data() + static_cast<std::size_t>(y) * stride;
      std::copy_n(raster.pixels.data() + y * rowBytes, width, out);
      std::fill(out + width, out + stride, out[width - 1]);
    }
    RepeatLastRow(planes.luma, stride, raster.height, planes.paddedHeight);
    return planes;
  }
  const int chromaStride = stride / 2;
  if (!Allocate(planes.blue, chromaStride, planes.paddedHeight / 2) ||
      !Allocate(planes.red, chromaStride, planes.paddedHeight / 2)) {
    return std::nullopt;
  }
  // Two full-resolution rows of each chroma plane, halved into one as the library's
  // downsampler does: the sum of four plus a bias of 1 and 2 in turn, divided by four.
  PixelBytes pair[2][2];
  for (auto& row : pair) {
    for (auto& plane : row) {
      if (!Allocate(plane, stride, 1)) return std::nullopt;
    }
  }
  // An odd last row is halved with itself; rows past the picture's own chroma rows
  // repeat the last of them, as the library pads after downsampling.
  const int chromaRows = (raster.height + 1) / 2;
  for (int chromaRow = 0; chromaRow < chromaRows; ++chromaRow) {
    for (int half = 0; half < 2; ++half) {
      const int y = std::min(chromaRow * 2 + half, raster.height - 1);
      const std::uint8_t* in = raster.pixels.data() + y * rowBytes;
      std::uint8_t* lumaRow = planes.luma.data() + static_cast<std::size_t>(y) * stride;
      std::uint8_t* blueRow = pair[half][0].data();
      std::uint8_t* redRow = pair[half][1].data();
      if (raster.channels == 3) {
        ConvertRgbRow(in, width, lumaRow, blueRow, redRow);
      } else {
        ConvertRgbxRow(in, width, lumaRow, blueRow, redRow);
      }
      std::fill(lumaRow + width, lumaRow + stride, lumaRow[width - 1]);
      std::fill(blueRow + width, blueRow + stride, blueRow[width - 1]);
      std::fill(redRow + width, redRow + stride, redRow[width - 1]);
    }
    for (int plane = 0; plane < 2; ++plane) {
      const std::uint8_t* top = pair[0][plane].data();
      const std::uint8_t* bottom = pair[1][plane].data();
      std::uint8_t* out = (plane == 0 ? planes.blue : planes.red).data() +
                          static_cast<std::size_t>(chromaRow) * chromaStride;
      for (int x = 0; x < chromaStride; ++x) {
        const int bias = 1 + (x & 1);
        out[x] = static_cast<std::uint8_t>(
            (top[2 * x] + top[2 * x + 1] + bottom[2 * x] + bottom[2 * x + 1] + bias) >> 2);
      }
    }
  }
  RepeatLastRow(planes.luma, stride, raster.height, planes.paddedHeight);
  RepeatLastRow(planes.blue, chromaStride, chromaRows, planes.paddedHeight / 2);
  RepeatLastRow(planes.red, chromaStride, chromaRows, planes.paddedHeight / 2);
  return planes;
}

std::optional<JpegPlanes> JpegPlanes::SampleBands(int every) const {
  every = std::max(every, 1);
  const int taken = (bands() + every - 1) / every;
  if (taken < 2) return std::nullopt;
  JpegPlanes sample;
  sample.width = width;
  sample.height = taken * 16;
  sample.grey = grey;
  sample.paddedWidth = paddedWidth;
  sample.paddedHeight = sample.height;
  const std::size_t lumaBand = static_cast<std::size_t>(paddedWidth) * 16;
  const std::size_t chromaBand = lumaBand / 4;
  try {
    sample.luma.resize(lumaBand * taken);
    if (!grey) {
      sample.blue.resize(chromaBand * taken);
      sample.red.resize(chromaBand * taken);
    }
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  for (int i = 0; i < taken; ++i) {
    const std::size_t band = static_cast<std::size_t>(i) * every;
    std::copy_n(luma.data() + band * lumaBand, lumaBand, sample.luma.data() + i * lumaBand);
    if (grey) continue;
    std::copy_n(blue.data() + band * chromaBand, chromaBand, sample.blue.data() + i * chromaBand);
    std::copy_n(red.data() + band * chromaBand, chromaBand, sample.red.data() + i * chromaBand);
  }
  return sample;
}

}  // namespace bj::imaging

#include "imaging/jpeg/jpeg_planes.h"

#include <algorithm>
#include <climits>
#include <new>

#include "imaging/jpeg/turbojpeg_library.h"

namespace bj::imaging {

namespace {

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

// Y, Cb and Cr at 4:2:0 of `width` x `height` RGB or RGBX pixels into the planes from
// `column` on (a multiple of 4, so that its chroma column is even: the library's halving
// alternates its rounding from the even columns).
bool ConvertColumns(const TurboJpegLibrary& turbo, tjhandle handle, const std::uint8_t* pixels,
                    int width, std::size_t pitch, int height, int channels, int column,
                    JpegPlanes& planes) {
  if (pitch > INT_MAX) return false;
  unsigned char* destinations[3] = {planes.luma.data() + column, planes.blue.data() + column / 2,
                                    planes.red.data() + column / 2};
  int strides[3] = {planes.paddedWidth, planes.paddedWidth / 2, planes.paddedWidth / 2};
  return turbo.tjEncodeYUVPlanes(handle, pixels, width, static_cast<int>(pitch), height,
                                 channels == 3 ? TJPF_RGB : TJPF_RGBX, destinations, strides,
                                 TJSAMP_420, 0) == 0;
}

// The colour planes of an RGB or RGBX raster, by TurboJPEG: the same conversion and
// halving, in the same vector code, as the encoder runs on rows. The encoder halves
// the chroma of whole blocks, the columns past the picture repeating its last pixel;
// so the last columns, up to the blocks' edge, are converted from a narrow copy padded
// that way. False when TurboJPEG is not installed or fails.
bool ConvertColour(const Raster& raster, JpegPlanes& planes) {
  const TurboJpegLibrary* turbo = TurboJpeg();
  if (turbo == nullptr) return false;
  const int channels = raster.channels;
  const std::size_t rowBytes = static_cast<std::size_t>(raster.width) * channels;
  // The copy starts on a multiple of 4 and holds at least the last pixel.
  const int edgeColumn =
      raster.width == planes.paddedWidth ? raster.width : (raster.width - 1) / 4 * 4;
  const int edgeWidth = planes.paddedWidth - edgeColumn;
  PixelBytes edge;
  if (edgeWidth > 0) {
    if (!Allocate(edge, edgeWidth * channels, raster.height)) return false;
    const std::size_t edgeRowBytes = static_cast<std::size_t>(edgeWidth) * channels;
    const std::size_t kept = rowBytes - static_cast<std::size_t>(edgeColumn) * channels;
    for (int y = 0; y < raster.height; ++y) {
      const std::uint8_t* in = raster.pixels.data() + y * rowBytes + edgeColumn * channels;
      std::uint8_t* out = edge.data() + y * edgeRowBytes;
      std::copy_n(in, kept, out);
      for (std::size_t x = kept; x < edgeRowBytes; x += channels) {
        std::copy_n(out + kept - channels, channels, out + x);
      }
    }
  }
  tjhandle handle = turbo->tjInitCompress();
  if (handle == nullptr) return false;
  const bool converted =
      (edgeColumn == 0 || ConvertColumns(*turbo, handle, raster.pixels.data(), edgeColumn, rowBytes,
                                         raster.height, channels, 0, planes)) &&
      (edgeWidth == 0 || ConvertColumns(*turbo, handle, edge.data(), edgeWidth,
                                        static_cast<std::size_t>(edgeWidth) * channels,
                                        raster.height, channels, edgeColumn, planes));
  turbo->tjDestroy(handle);
  return converted;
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
      !Allocate(planes.red, chromaStride, planes.paddedHeight / 2) ||
      !ConvertColour(raster, planes)) {
    return std::nullopt;
  }
  // Rows past the picture's own repeat its last, as the library pads after halving.
  const int chromaRows = (raster.height + 1) / 2;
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

JpegWriteStatus WriteJpeg(const JpegPlanes& planes, const JpegSettings& settings, JpegOutput& out) {
  const StoredPlanes stored{planes.width,       planes.height,      planes.grey,
                            planes.paddedWidth, planes.luma.data(), planes.blue.data(),
                            planes.red.data()};
  return WriteJpeg(stored, settings, out);
}

}  // namespace bj::imaging

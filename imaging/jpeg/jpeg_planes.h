// A picture in the form the JPEG encoder stores it: a colour picture as its Y, Cb and Cr
// planes with both chroma planes at half resolution each way (4:2:0), a grey picture as
// its one plane, each padded to whole 16 x 16 blocks by repeating the last column and
// row. The colour planes are made by TurboJPEG, libjpeg-turbo's own conversion and
// halving, so encoding them writes byte for byte the file that encoding the rows
// writes. A caller that encodes one picture at several qualities converts it once and
// pays only the encoder for each try.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "imaging/core/raster.h"
#include "imaging/jpeg/jpeg_writer.h"

namespace bj::imaging {

struct JpegPlanes {
  int width = 0;   // the picture's own size
  int height = 0;
  bool grey = false;
  int paddedWidth = 0;  // whole 16-pixel blocks
  int paddedHeight = 0;
  PixelBytes luma;  // paddedWidth x paddedHeight
  PixelBytes blue;  // paddedWidth / 2 x paddedHeight / 2; empty for grey
  PixelBytes red;

  // From a raster of 1 (grey), 3 (RGB) or 4 channels (the fourth ignored); empty when
  // the memory cannot be had or, for colour, TurboJPEG is not installed.
  static std::optional<JpegPlanes> FromRaster(const Raster& raster);

  // Every `every`-th band of 16 rows (whole bands only), stacked: a picture with the
  // same kind of content at a fraction of the encoding cost. Empty when the picture has
  // fewer than two such bands.
  std::optional<JpegPlanes> SampleBands(int every) const;
  int bands() const { return height / 16; }
};

// Encodes the planes as WriteJpeg encodes the same picture's rows (settings.grey is
// taken from the planes).
JpegWriteStatus WriteJpeg(const JpegPlanes& planes, const JpegSettings& settings, JpegOutput& out);

}  // namespace bj::imaging

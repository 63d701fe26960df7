#include "imaging/core/alpha_blend.h"

#include "imaging/core/raster.h"

namespace bj::imaging {

void BlendRowOntoWhite(const std::uint8_t* in, int channels, std::uint8_t* out, int width) {
  const int colours = channels - 1;
  for (int x = 0; x < width; ++x, in += channels) {
    const std::uint8_t alpha = in[colours];
    for (int c = 0; c < colours; ++c) *out++ = BlendOntoWhite(in[c], alpha);
  }
}

void FlattenOntoWhite(Raster& raster) {
  if (raster.channels != 4) return;
  const std::size_t rowIn = static_cast<std::size_t>(raster.width) * 4;
  const std::size_t rowOut = static_cast<std::size_t>(raster.width) * 3;
  // Each row lands at or before where it was read, so one pass in place does it.
  for (int y = 0; y < raster.height; ++y) {
    BlendRowOntoWhite(raster.pixels.data() + y * rowIn, 4, raster.pixels.data() + y * rowOut,
                      raster.width);
  }
  raster.channels = 3;
  raster.pixels.resize(rowOut * static_cast<std::size_t>(raster.height));
}

}  // namespace bj::imaging

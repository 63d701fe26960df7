/*
 * Blends each pixel's colour channels by the alpha stored last in it, so out gets one channel
 * fewer per pixel.
 */
#include "imaging/alpha_blend.h"

namespace bj::imaging {

void BlendRowOntoWhite(const std::uint8_t* in, int channels, std::uint8_t* out, int width) {
  const int colours = channels - 1;
  for (int x = 0; x < width; ++x, in += channels) {
    const std::uint8_t alpha = in[colours];
    for (int c = 0; c < colours; ++c) *out++ = BlendOntoWhite(in[c], alpha);
  }
}

}  // namespace bj::imaging

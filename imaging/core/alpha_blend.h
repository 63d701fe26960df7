// Transparency blended onto white paper, with the alpha as coverage: the way the program
// shows a picture with transparent areas, and so the way it writes one as a JPEG, which
// holds no alpha.
#pragma once

#include <cstdint>

namespace bj::imaging {

// A colour value over white, alpha 255 covering fully and 0 not at all.
inline std::uint8_t BlendOntoWhite(std::uint8_t colour, std::uint8_t alpha) {
  return static_cast<std::uint8_t>((colour * alpha + 255 * (255 - alpha) + 127) / 255);
}

// Rows of grey and alpha (channels 2) or RGBA (4) to grey (1) or RGB (3) over white.
// out may be in itself: each pixel is read before its colour is written.
void BlendRowOntoWhite(const std::uint8_t* in, int channels, std::uint8_t* out, int width);

struct Raster;
// A raster with alpha (4 channels) made RGB over white, in place; any other is left as
// it is.
void FlattenOntoWhite(Raster& raster);

}  // namespace bj::imaging

// GIF decoding through giflib (opened with the first GIF, imaging/gif_library.h): the
// first frame on the logical screen.
#pragma once

#include <optional>
#include <span>

#include "imaging/core/picture_size.h"
#include "imaging/core/raster.h"

namespace bj::imaging {

// RGB (3 channels), or RGBA (4) when the frame has transparent pixels or leaves part
// of the screen uncovered (alpha 0 there). Empty on any failure, giflib
// missing among them.
std::optional<Raster> DecodeGif(std::span<const std::uint8_t> bytes);

// The size of the picture DecodeGif gives, however large (DecodeGif refuses more pixels
// than the program holds), read up to the first frame's descriptor. Empty when the file
// does not read that far.
std::optional<PictureSize> ReadGifSize(std::span<const std::uint8_t> bytes);

}  // namespace bj::imaging

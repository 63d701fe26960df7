// TIFF decoding through libtiff, from memory. libtiff is opened with the first TIFF
// (imaging/tiff_library.h) and never prints: its error and warning handlers are removed
// before the first file is opened.
#pragma once

#include <optional>
#include <span>

#include "imaging/core/picture_size.h"
#include "imaging/core/raster.h"

namespace bj::imaging {

// RGB (3 channels) of the first image, whatever its layout or compression libtiff
// reads, as a viewer shows it: turned upright by its orientation tag, an RGB image's
// colours converted to sRGB through its ICC profile, transparency blended onto white.
// Empty when libtiff is not installed, cannot open the bytes, the image lacks a
// width or length, its layout or compression is one libtiff does not read, or any
// strip or tile of it cannot be read; `damaged`, when given, tells the last case: a
// file cut short or corrupt.
std::optional<Raster> DecodeTiff(std::span<const std::uint8_t> bytes, bool* damaged = nullptr);

// The size DecodeTiff gives (upright), from the first image's tags alone: no strip or
// tile is read; however large (DecodeTiff refuses more pixels than the program holds).
// Empty when libtiff cannot open the bytes or DecodeTiff refuses the image outright (its
// layout or compression).
std::optional<PictureSize> ReadTiffSize(std::span<const std::uint8_t> bytes);

}  // namespace bj::imaging

// BMP decoding: 1, 4, 8, 16, 24 and 32 bits, RLE4/RLE8, bit fields, top-down and
// bottom-up; "BM" files, and "BA" bitmap arrays (their first bitmap).
#pragma once

#include <optional>
#include <span>

#include "imaging/core/picture_size.h"
#include "imaging/core/raster.h"

namespace bj::imaging {

// RGB (3 channels); a 32-bit file's fourth byte is dropped. Empty on any failure.
std::optional<Raster> DecodeBmp(std::span<const std::uint8_t> bytes);

// The size its headers claim, however large (DecodeBmp refuses more pixels than the
// program holds), from the headers alone. Empty when they do not read.
std::optional<PictureSize> ReadBmpSize(std::span<const std::uint8_t> bytes);

// An image of an icon or cursor file stored as a bitmap: the info header first, the
// pixels right after the palette, the height counting the picture and its 1-bit AND
// mask. RGBA (4 channels): a 32-bit image's own alpha when it has any, otherwise the
// mask (set bits transparent). Empty on any failure.
std::optional<Raster> DecodeIconDib(std::span<const std::uint8_t> dib);

}  // namespace bj::imaging

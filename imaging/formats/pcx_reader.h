// PCX decoding: 8 bits per plane (1 plane with palette, 3 planes RGB) and 1 bit per plane.
#pragma once

#include <optional>
#include <span>

#include "imaging/core/picture_size.h"
#include "imaging/core/raster.h"

namespace bj::imaging {

// RGB (3 channels). Empty on any failure.
std::optional<Raster> DecodePcx(std::span<const std::uint8_t> bytes);

// The size its header claims, however large (DecodePcx refuses more pixels than the
// program holds). Empty when the header does not read.
std::optional<PictureSize> ReadPcxSize(std::span<const std::uint8_t> bytes);

}  // namespace bj::imaging

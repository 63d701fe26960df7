// Icon (.ico) and cursor (.cur) files: the largest of their images, each stored as a
// bitmap with an AND mask or as a PNG file.
#pragma once

#include <optional>
#include <span>

#include "imaging/core/raster.h"

namespace bj::imaging {

// RGBA (4 channels): alpha 0 where the icon lets through what it is drawn over.
// Empty on any failure.
std::optional<Raster> DecodeIcon(std::span<const std::uint8_t> bytes);

}  // namespace bj::imaging

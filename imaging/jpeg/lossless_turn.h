// A JPEG turned upright without decoding its pixels: the blocks of its compressed
// picture are moved and their coefficients transposed or negated, so nothing of the
// picture is lost. TurboJPEG does it; the library is loaded when a file first needs it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "imaging/core/orientation.h"
#include "platform/text.h"

namespace bj::imaging {

// The picture as a viewer shows it by `orientation`, with none of the source's markers.
// Empty where the turn would not be perfect (a row or column of partial blocks at an
// edge that would move), when the source is damaged, or when TurboJPEG is not installed.
std::optional<Bytes> TurnLosslessly(std::span<const std::uint8_t> jpeg, Orientation orientation);

}  // namespace bj::imaging

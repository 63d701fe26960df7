// A JPEG's own compressed picture written again without decoding it: its coefficients
// go unchanged from the source into the new file, so the new file's pixels are exactly
// the source's and nothing of the picture is lost. What changes is what travels with
// it: of the source's markers only the photo information given, none at all by default.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "imaging/core/orientation.h"
#include "imaging/metadata/photo_segments.h"
#include "platform/text.h"

namespace bj::imaging {

// The source's picture, first turned upright by `orientation` without loss, with the
// JFIF header, Huffman tables made for it (baseline, as every output), and the segments
// given (see WritePhotoSegments); nothing else of the source. Empty when the turn would
// not be perfect (lossless_turn.h), the source is damaged, or the library refuses it.
std::optional<Bytes> LosslessJpeg(std::span<const std::uint8_t> jpeg, Orientation orientation,
                                  const PhotoSegments& segments);

}  // namespace bj::imaging

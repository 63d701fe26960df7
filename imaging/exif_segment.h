// A JPEG's Exif segment (the APP1 data from "Exif\0\0" on), read and rewritten with
// libexif. Nothing here walks the TIFF structure inside by hand.
#pragma once

#include <cstdint>
#include <span>

#include "imaging/orientation.h"
#include "platform/text.h"

namespace bj::imaging {

// The orientation the segment records; upright when it records none, or does not read.
Orientation ExifOrientation(std::span<const std::uint8_t> segment);

// The segment for an output whose pixels are already upright: Orientation 1 where it
// records one, and without the embedded thumbnail, which would show the source at its
// old quality. Every other tag stays as it is (libexif neither adds the tags the Exif
// standard calls mandatory nor drops the ones it does not know). Empty when the segment
// does not read, or would not fit one JPEG marker.
Bytes ExifForUprightOutput(std::span<const std::uint8_t> segment);

}  // namespace bj::imaging

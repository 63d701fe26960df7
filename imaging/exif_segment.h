// A JPEG's Exif segment (the APP1 data from "Exif\0\0" on), read and rewritten with
// libexif. Nothing here walks the TIFF structure inside by hand.
#pragma once

#include <cstdint>
#include <span>

#include "imaging/orientation.h"
#include "platform/text.h"

namespace bj::imaging {

// What a segment says about how its picture's pixels are to be shown.
struct ExifFacts {
  // Upright when the segment records none, or does not read.
  Orientation orientation = Orientation::kUpright;
  // A camera in its Adobe RGB mode marks it here alone, with no profile: ColorSpace
  // "Uncalibrated" (0xFFFF) and the interoperability index "R03" (the DCF's Adobe RGB).
  bool adobeRgb = false;
};

ExifFacts ReadExifFacts(std::span<const std::uint8_t> segment);

// The segment for an output whose pixels are already upright: Orientation 1 where it
// records one, and without the embedded thumbnail, which would show the source at its
// old quality. Every other tag stays as it is (libexif neither adds the tags the Exif
// standard calls mandatory nor drops the ones it does not know). Empty when the segment
// does not read, or would not fit one JPEG marker.
Bytes ExifForUprightOutput(std::span<const std::uint8_t> segment);

}  // namespace bj::imaging

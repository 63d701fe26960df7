// A JPEG's Exif segment (the APP1 data from "Exif\0\0" on), read with libexif: every
// JPEG is asked how to show its pixels, so this reading must cost little (an output's
// kept information is written with Exiv2, photo_info_editor.h). Nothing here walks the
// TIFF structure inside by hand.
#pragma once

#include <cstdint>
#include <span>

#include "imaging/core/orientation.h"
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

}  // namespace bj::imaging

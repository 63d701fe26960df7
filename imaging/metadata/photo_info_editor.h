// The photo information an output keeps, made to tell the truth about the output. Exif
// and XMP are read and written with Exiv2, which holds them as one model; Exiv2 lives in
// a module of its own that is loaded the first time a picture keeps its information, so
// a worker that keeps none never loads it.
#pragma once

#include <cstdint>
#include <span>

#include "platform/text.h"

namespace bj::imaging {

struct OutputFacts {
  int width = 0;
  int height = 0;
  bool coloursConverted = false;  // the pixels were converted to sRGB
};

struct DescribedInfo {
  Bytes exif;  // empty: none, or dropped
  Bytes xmp;
};

// The Exif segment (from "Exif\0\0" on) and the XMP segment (from its signature on) for
// the output: its size in Exif's PixelXDimension and PixelYDimension (and, where the
// source states them, IFD0's ImageWidth and ImageLength and XMP's tiff: and exif:
// dimensions), Orientation 1 in both, ColorSpace 1 (sRGB) and the index "R98" after a
// colour conversion, no thumbnail; every other tag as it was. A block Exiv2 cannot
// read or write, or that would not fit one marker, is dropped; so are both when the
// module cannot be loaded, since information that cannot be made true is not shared.
DescribedInfo DescribeOutput(std::span<const std::uint8_t> exif,
                             std::span<const std::uint8_t> xmp, const OutputFacts& output);

}  // namespace bj::imaging

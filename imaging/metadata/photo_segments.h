// A photo's information in the form a JPEG carries it in its own segments: Exif, XMP,
// IPTC and the ICC profile. Every reader gives its source's information in this form,
// and the encoder writes it back right after its JFIF header (jpeg/jpeg_markers.h). The
// data of each segment is held as it stands in a JPEG file, after the marker's length
// field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "imaging/metadata/photo_info_editor.h"
#include "platform/text.h"

namespace bj::imaging {

struct PhotoSegments {
  Bytes exif;               // APP1, from "Exif\0\0" on
  Bytes xmp;                // APP1, from "http://ns.adobe.com/xap/1.0/\0" on
  std::vector<Bytes> iptc;  // APP13, each from "Photoshop 3.0\0" on (large ones are split)
  Bytes icc;                // the ICC profile, joined from its APP2 chunks

  bool empty() const { return exif.empty() && xmp.empty() && iptc.empty() && icc.empty(); }
  // The bytes the segments' contents take in a file, without their markers.
  std::int64_t bytes() const {
    std::int64_t total = static_cast<std::int64_t>(exif.size() + xmp.size() + icc.size());
    for (const Bytes& piece : iptc) total += static_cast<std::int64_t>(piece.size());
    return total;
  }
};

// The signatures that open each kind of segment's data, their terminating zero included.
inline constexpr std::string_view kExifSignature("Exif\0\0", 6);
inline constexpr std::string_view kXmpSignature("http://ns.adobe.com/xap/1.0/\0", 29);
inline constexpr std::string_view kIptcSignature("Photoshop 3.0\0", 14);

// The most data one segment holds: a JPEG marker's length field counts itself.
inline constexpr std::size_t kMaxSegmentData = 65533;

// Whether the data opens with the signature.
bool StartsWithSignature(std::span<const std::uint8_t> data, std::string_view signature);

// The segments a JPEG holds for photo information that other formats keep in their own
// boxes or chunks (a HEIF's items, a WebP's chunks): Exif data from its TIFF header on,
// given "Exif\0\0" in front unless it starts with that already, and an XMP packet given
// its signature. Empty for data too short to be either.
Bytes ExifSegmentOf(std::span<const std::uint8_t> exif);
Bytes XmpSegmentOf(std::span<const std::uint8_t> packet);

// What an output keeps of its source's photo information: the Exif and XMP made to
// describe the output (see DescribeOutput), the IPTC as it is, and the profile only when
// the pixels were not converted from it.
PhotoSegments SegmentsForOutput(const PhotoSegments& source, const OutputFacts& output);

// A source's photo information, as the source holds it.
struct SourcePhotoInfo {
  PhotoSegments segments;
  // Whether the pixels were converted to sRGB from the source's colours (always so for
  // the formats after JPEG): the profile then stays behind.
  bool coloursConverted = true;

  // What an output of width x height carries of it.
  PhotoSegments ForOutput(int width, int height) const {
    return SegmentsForOutput(segments, {width, height, coloursConverted});
  }
};

}  // namespace bj::imaging

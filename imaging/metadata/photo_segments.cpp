/*
 * Puts photo information into the form of JPEG segments and picks what an output keeps. The two
 * wrapping functions add the signatures that DescribeOutput's module looks for, so they come
 * before SegmentsForOutput.
 */
#include "imaging/metadata/photo_segments.h"

#include <algorithm>
#include <utility>

namespace bj::imaging {

using ByteSpan = std::span<const std::uint8_t>;

bool StartsWithSignature(ByteSpan data, std::string_view signature) {
  // The size is tested first because std::equal reads as many bytes as the signature has.
  return data.size() >= signature.size() &&
         std::equal(signature.begin(), signature.end(), data.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

Bytes ExifSegmentOf(ByteSpan exif) {
  // The smallest TIFF structure: its 8-byte header.
  const std::size_t header = StartsWithSignature(exif, kExifSignature) ? kExifSignature.size() : 0;
  // With the signature in front at least 6 + 8 = 14 bytes are needed, without it 8.
  if (exif.size() < header + 8) return {};
  Bytes segment(kExifSignature.begin(), kExifSignature.end());
  segment.insert(segment.end(), exif.begin() + static_cast<std::ptrdiff_t>(header), exif.end());
  return segment;
}

Bytes XmpSegmentOf(ByteSpan packet) {
  if (packet.empty()) return {};
  Bytes segment(kXmpSignature.begin(), kXmpSignature.end());
  segment.insert(segment.end(), packet.begin(), packet.end());
  return segment;
}

PhotoSegments SegmentsForOutput(const PhotoSegments& source, const OutputFacts& output) {
  PhotoSegments kept;
  // When this comes back empty, the IPTC and an unconverted picture's profile are still kept.
  DescribedInfo described = DescribeOutput(source.exif, source.xmp, output);
  kept.exif = std::move(described.exif);
  kept.xmp = std::move(described.xmp);
  kept.iptc = source.iptc;
  if (!output.coloursConverted) kept.icc = source.icc;
  return kept;
}

}  // namespace bj::imaging

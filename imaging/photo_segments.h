// The photo information a JPEG carries in its own segments: Exif, XMP, IPTC and the
// ICC profile. The decoder keeps them while it reads the header; the encoder writes
// them back right after its JFIF header. The data of each segment is held as it stands
// in the file, after the marker's length field.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "imaging/jpeg_error.h"  // jpeglib.h, with what it needs declared before it
#include "imaging/photo_info_editor.h"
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

// Asks the decoder to keep the segments that PhotoSegments holds. Call after
// jpeg_create_decompress and before jpeg_read_header.
void KeepPhotoSegments(j_decompress_ptr info);

// The kept segments, once jpeg_read_header has read them. A segment the file cuts short
// is left out, and so is a profile whose chunks do not make up one whole (missing,
// repeated or disagreeing on their count). Touches no library function, so it can be
// called outside the decoder's guarded steps.
PhotoSegments CollectPhotoSegments(j_decompress_ptr info);

// The same from a JPEG file in memory; empty when its header does not read.
PhotoSegments ReadPhotoSegments(std::span<const std::uint8_t> jpeg);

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

// Writes the segments in the order Exif, XMP, ICC profile, IPTC. Call between
// jpeg_start_compress and the first jpeg_write_scanlines, inside the encoder's guarded
// step: the library writes them right after the JFIF header. Holds nothing that a
// library error would have to unwind. A segment too long for one marker is left out.
void WritePhotoSegments(j_compress_ptr info, const PhotoSegments& segments);

}  // namespace bj::imaging

// The photo information a JPEG carries in its own markers (Exif and XMP in APP1, the ICC
// profile in APP2 chunks, IPTC in APP13): kept while the decoder reads the header, and
// written back by the encoder right after its JFIF header.
#pragma once

#include <span>

#include "imaging/jpeg/jpeg_error.h"  // jpeglib.h, with what it needs declared before it
#include "imaging/metadata/photo_segments.h"

namespace bj::imaging {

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

// Writes the segments in the order Exif, XMP, ICC profile, IPTC. Call between
// jpeg_start_compress and the first jpeg_write_scanlines, inside the encoder's guarded
// step: the library writes them right after the JFIF header. Holds nothing that a
// library error would have to unwind. A segment too long for one marker is left out.
void WritePhotoSegments(j_compress_ptr info, const PhotoSegments& segments);

}  // namespace bj::imaging

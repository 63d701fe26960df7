/* The photo information module's entry points. The module carries Exiv2 (a large C++
   library) so that only a process that keeps photo information ever loads it; its
   boundary is plain C, so no C++ object or exception crosses it. */
#ifndef BATCHJPEG_PHOTO_INFO_ABI_H
#define BATCHJPEG_PHOTO_INFO_ABI_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What the output is. */
struct BjOutputDescription {
  int width;
  int height;
  int coloursConverted; /* its pixels were converted to sRGB from the source's space */
};

/* Bytes the module gives back: a segment's data as it stands in a JPEG after the
   marker's length field, or a block of a file's photo information. */
struct BjSegment {
  unsigned char* data; /* from malloc: the caller frees it with bj_free_segment */
  size_t size;         /* 0 (data null): no segment */
};

/* The Exif segment (from "Exif\0\0" on) and the XMP segment (from its namespace
   signature on) rewritten to describe the output; either input may be empty. A block
   the module cannot read or write comes back empty: it is dropped. Returns 0, or -1
   when the module could not run at all. */
typedef int BjDescribeOutput(const unsigned char* exif, size_t exifSize, const unsigned char* xmp,
                             size_t xmpSize, const struct BjOutputDescription* output,
                             struct BjSegment* exifOut, struct BjSegment* xmpOut);

/* The photo information of a PNG's or TIFF's file: its Exif as a TIFF structure (what
   a JPEG's Exif segment holds after "Exif\0\0") with the photo's tags only, not the
   file's own picture structure, thumbnail or further pictures; its XMP packet; and
   its IPTC as a block of Photoshop image resources (what a JPEG's IPTC segments hold
   after "Photoshop 3.0\0", joined). Any comes back empty when the file has none or
   the module cannot read it. Returns 0, or -1 when the module could not run at all. */
typedef int BjReadFileInfo(const unsigned char* file, size_t fileSize, struct BjSegment* exifOut,
                           struct BjSegment* xmpOut, struct BjSegment* iptcOut);
typedef void BjFreeSegment(unsigned char* data);

#define BJ_DESCRIBE_OUTPUT "bj_describe_output"
#define BJ_READ_FILE_INFO "bj_read_file_info"
#define BJ_FREE_SEGMENT "bj_free_segment"

#ifdef __cplusplus
}
#endif

#endif

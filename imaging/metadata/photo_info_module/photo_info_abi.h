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

/* A segment's bytes as they stand in a JPEG after the marker's length field. */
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
typedef void BjFreeSegment(unsigned char* data);

#define BJ_DESCRIBE_OUTPUT "bj_describe_output"
#define BJ_FREE_SEGMENT "bj_free_segment"

#ifdef __cplusplus
}
#endif

#endif

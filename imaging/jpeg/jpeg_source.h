// libjpeg's source manager over a ByteSource, so the decoder pulls its file a piece at
// a time. A source that ends early is treated as the library treats a file cut short:
// a warning (JWRN_JPEG_EOF) and an end-of-image marker in place of the missing data. A
// read error is a library error (JERR_FILE_READ); the ByteSource then says so.
#pragma once

#include <cstdio>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "imaging/core/byte_source.h"

namespace bj::imaging {

struct JpegSource {
  jpeg_source_mgr library;  // first member: the library's src pointer is also ours
  ByteSource* bytes;
};

// Makes `source` the decompressor's source, reading from `bytes`; both must outlive
// the decompressor's use of them.
void UseJpegSource(j_decompress_ptr info, JpegSource& source, ByteSource& bytes);

}  // namespace bj::imaging

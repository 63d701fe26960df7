/*
 * Lends libjpeg the pieces of a ByteSource directly, with no buffer between. UseJpegSource
 * installs the callbacks; the library then calls FillSource when its piece runs out, and
 * SkipSource to pass over data.
 */
#include "imaging/jpeg/jpeg_source.h"

#include <jerror.h>

namespace bj::imaging {

namespace {

const JOCTET kEndOfImage[] = {0xFF, JPEG_EOI};

ByteSource& BytesOf(j_decompress_ptr info) {
  return *reinterpret_cast<JpegSource*>(info->src)->bytes;
}

void StartSource(j_decompress_ptr) {}

boolean FillSource(j_decompress_ptr info) {
  const std::span<const std::uint8_t> piece = BytesOf(info).Next();
  if (piece.empty()) {
    // An empty piece is either the end or a failed read, and only this flag tells them apart;
    // ERREXIT does not return.
    if (BytesOf(info).readFailed()) ERREXIT(info, JERR_FILE_READ);
    WARNMS(info, JWRN_JPEG_EOF);
    info->src->next_input_byte = kEndOfImage;
    info->src->bytes_in_buffer = sizeof kEndOfImage;
    return TRUE;
  }
  info->src->next_input_byte = piece.data();
  info->src->bytes_in_buffer = piece.size();
  return TRUE;
}

void SkipSource(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* source = info->src;
  // Skipping 500 with 200 left drops those 200, refills and goes on with 300. Past the end each
  // refill brings two marker bytes, so the loop still ends.
  while (static_cast<unsigned long>(count) > source->bytes_in_buffer) {
    count -= static_cast<long>(source->bytes_in_buffer);
    (*source->fill_input_buffer)(info);
  }
  source->next_input_byte += count;
  source->bytes_in_buffer -= static_cast<std::size_t>(count);
}

void EndSource(j_decompress_ptr) {}

}  // namespace

void UseJpegSource(j_decompress_ptr info, JpegSource& source, ByteSource& bytes) {
  source.library.init_source = StartSource;
  source.library.fill_input_buffer = FillSource;
  source.library.skip_input_data = SkipSource;
  source.library.resync_to_restart = jpeg_resync_to_restart;
  source.library.term_source = EndSource;
  source.library.next_input_byte = nullptr;
  // Nothing is buffered yet, so the library's first read calls FillSource.
  source.library.bytes_in_buffer = 0;
  source.bytes = &bytes;
  info->src = &source.library;
}

}  // namespace bj::imaging

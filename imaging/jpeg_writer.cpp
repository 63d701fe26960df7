#include "imaging/jpeg_writer.h"

#include <cstring>
#include <new>

#include "imaging/jpeg_error.h"

#include <jerror.h>

namespace bj::imaging {

namespace {

// The output grows in the caller's buffer, so the encoded file is never copied.
constexpr std::size_t kFirstOutputSize = std::size_t{1} << 16;

struct Encoding {
  jpeg_compress_struct info;
  JpegErrorManager errors;
  jpeg_destination_mgr destination;
  Bytes* out;
  int width;
  int height;
  const JpegSettings* settings;
  JpegRowSource* rows;
  bool sourceFailed;
};

Encoding& EncodingOf(j_compress_ptr info) { return *static_cast<Encoding*>(info->client_data); }

// Resizes out to size; false when memory runs out. The caller raises the library error
// outside this frame, whose exception handling must not be jumped over.
bool ResizeOutput(Bytes& out, std::size_t size) {
  try {
    out.resize(size);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void StartOutput(j_compress_ptr info) {
  Bytes& out = *EncodingOf(info).out;
  if (!ResizeOutput(out, kFirstOutputSize)) ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
  info->dest->next_output_byte = out.data();
  info->dest->free_in_buffer = out.size();
}

// Called when the buffer is full: all of out holds encoded bytes.
boolean GrowOutput(j_compress_ptr info) {
  Bytes& out = *EncodingOf(info).out;
  const std::size_t used = out.size();
  if (!ResizeOutput(out, used * 2)) ERREXIT1(info, JERR_OUT_OF_MEMORY, 1);
  info->dest->next_output_byte = out.data() + used;
  info->dest->free_in_buffer = out.size() - used;
  return TRUE;
}

void EndOutput(j_compress_ptr info) {
  Bytes& out = *EncodingOf(info).out;
  out.resize(out.size() - info->dest->free_in_buffer);
}

void Compress(void* context) {
  Encoding& encoding = *static_cast<Encoding*>(context);
  j_compress_ptr info = &encoding.info;
  const JpegSettings& settings = *encoding.settings;
  jpeg_create_compress(info);
  info->client_data = &encoding;
  info->dest = &encoding.destination;
  info->image_width = static_cast<JDIMENSION>(encoding.width);
  info->image_height = static_cast<JDIMENSION>(encoding.height);
  info->input_components = settings.grey ? 1 : 3;
  info->in_color_space = settings.grey ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults store colour as YCbCr with both chroma components at half resolution
  // in each direction (4:2:0), and write the JFIF header.
  jpeg_set_defaults(info);
  info->optimize_coding = settings.optimisedCoding ? TRUE : FALSE;
  info->smoothing_factor = settings.smoothing;
  jpeg_set_quality(info, settings.quality, TRUE);
  jpeg_start_compress(info, TRUE);
  while (info->next_scanline < info->image_height) {
    const std::uint8_t* row = encoding.rows->NextRow();
    if (row == nullptr) {
      encoding.sourceFailed = true;
      return;
    }
    // The library only reads the rows it is given.
    JSAMPROW rowPointer = const_cast<JSAMPROW>(row);
    jpeg_write_scanlines(info, &rowPointer, 1);
  }
  jpeg_finish_compress(info);
}

}  // namespace

JpegWriteStatus WriteJpeg(int width, int height, const JpegSettings& settings,
                          JpegRowSource& rows, Bytes& out) {
  out.clear();
  Encoding encoding;
  std::memset(&encoding, 0, sizeof encoding);
  encoding.info.err = SilentJpegErrors(encoding.errors);
  encoding.destination.init_destination = StartOutput;
  encoding.destination.empty_output_buffer = GrowOutput;
  encoding.destination.term_destination = EndOutput;
  encoding.out = &out;
  encoding.width = width;
  encoding.height = height;
  encoding.settings = &settings;
  encoding.rows = &rows;
  const bool finished = RunJpegStep(encoding.errors, Compress, &encoding);
  jpeg_destroy_compress(&encoding.info);
  if (encoding.sourceFailed) return JpegWriteStatus::kSourceFailed;
  return finished ? JpegWriteStatus::kWritten : JpegWriteStatus::kEncodeFailed;
}

}  // namespace bj::imaging

/*
 * Encodes a picture by pulling rows from a JpegRowSource and pushing the compressed bytes to a
 * JpegOutput through a libjpeg destination of its own. The whole encoding is one guarded step,
 * Compress, during which the library calls StartOutput, NextPiece and EndOutput. They share one
 * Encoding record, whose failure flags outlive a jump out of the step and let WriteJpeg tell a
 * failed source or output from a library error.
 */
#include "imaging/jpeg_writer.h"

#include <jerror.h>

#include <cstring>
#include <new>

#include "imaging/jpeg_error.h"

namespace bj::imaging {

namespace {

// The encoder's output goes on in pieces of this size.
constexpr std::size_t kPieceSize = std::size_t{1} << 16;

// WriteJpeg clears this with memset and a library error may jump past its users, so its members
// must stay plain data.
struct Encoding {
  jpeg_compress_struct info;
  JpegErrorManager errors;
  jpeg_destination_mgr destination;
  JOCTET* piece;  // in the library's pool, freed with it
  JpegOutput* out;
  int width;
  int height;
  const JpegSettings* settings;
  JpegRowSource* rows;
  bool sourceFailed;
  bool outputFailed;
};

Encoding& EncodingOf(j_compress_ptr info) { return *static_cast<Encoding*>(info->client_data); }

void StartOutput(j_compress_ptr info) {
  Encoding& encoding = EncodingOf(info);
  encoding.piece = static_cast<JOCTET*>(
      (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, kPieceSize));
  info->dest->next_output_byte = encoding.piece;
  info->dest->free_in_buffer = kPieceSize;
}

// Hands the filled part of the piece on; a refusal is raised as the library's own
// write error, outside the output's frame.
void Hand(j_compress_ptr info, std::size_t used) {
  Encoding& encoding = EncodingOf(info);
  if (used > 0 && !encoding.out->Write(std::span<const std::uint8_t>(encoding.piece, used))) {
    // Set before ERREXIT, which does not return.
    encoding.outputFailed = true;
    ERREXIT(info, JERR_FILE_WRITE);
  }
}

// Called when the piece is full.
boolean NextPiece(j_compress_ptr info) {
  // When libjpeg calls this the whole buffer counts as full, whatever free_in_buffer says.
  // Returning TRUE means output never suspends, so Compress need not offer a row twice.
  Hand(info, kPieceSize);
  info->dest->next_output_byte = EncodingOf(info).piece;
  info->dest->free_in_buffer = kPieceSize;
  return TRUE;
}

// A file of 150000 bytes goes out as two full pieces of 65536 and a last one of 18928 from here.
void EndOutput(j_compress_ptr info) { Hand(info, kPieceSize - info->dest->free_in_buffer); }

void Compress(void* context) {
  Encoding& encoding = *static_cast<Encoding*>(context);
  j_compress_ptr info = &encoding.info;
  const JpegSettings& settings = *encoding.settings;
  jpeg_create_compress(info);
  info->client_data = &encoding;
  // Creating the compressor clears this pointer, so it is set afterwards.
  info->dest = &encoding.destination;
  info->image_width = static_cast<JDIMENSION>(encoding.width);
  info->image_height = static_cast<JDIMENSION>(encoding.height);
  info->input_components = settings.grey ? 1 : 3;
  // jpeg_set_defaults derives the stored colour space from this, so it must be set first; the
  // options below come after it because it resets them.
  info->in_color_space = settings.grey ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults store colour as YCbCr with both chroma components at half resolution
  // in each direction (4:2:0), and write the JFIF header.
  jpeg_set_defaults(info);
  info->optimize_coding = settings.optimisedCoding ? TRUE : FALSE;
  info->smoothing_factor = settings.smoothing;
  // TRUE caps the quantisation values at 255, as baseline JPEG requires.
  jpeg_set_quality(info, settings.quality, TRUE);
  jpeg_start_compress(info, TRUE);
  // Extra markers fit only here, between jpeg_start_compress and the first scanline.
  if (settings.photoInfo != nullptr) WritePhotoSegments(info, *settings.photoInfo);
  while (info->next_scanline < info->image_height) {
    const std::uint8_t* row = encoding.rows->NextRow();
    if (row == nullptr) {
      // This return raises no library error, so the flag alone marks the picture as cut short.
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

bool MemoryJpegOutput::Write(std::span<const std::uint8_t> piece) {
  try {
    out_.insert(out_.end(), piece.begin(), piece.end());
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

JpegWriteStatus WriteJpeg(int width, int height, const JpegSettings& settings, JpegRowSource& rows,
                          JpegOutput& out) {
  Encoding encoding;
  // Zeroing also covers a failed creation: jpeg_destroy_compress skips a null memory manager.
  std::memset(&encoding, 0, sizeof encoding);
  encoding.info.err = SilentJpegErrors(encoding.errors);
  encoding.destination.init_destination = StartOutput;
  encoding.destination.empty_output_buffer = NextPiece;
  encoding.destination.term_destination = EndOutput;
  encoding.out = &out;
  encoding.width = width;
  encoding.height = height;
  encoding.settings = &settings;
  encoding.rows = &rows;
  const bool finished = RunJpegStep(encoding.errors, Compress, &encoding);
  jpeg_destroy_compress(&encoding.info);
  // The flags come before finished, since a refused piece also ends the step with an error and
  // would otherwise be reported as kEncodeFailed.
  if (encoding.sourceFailed) return JpegWriteStatus::kSourceFailed;
  if (encoding.outputFailed) return JpegWriteStatus::kOutputFailed;
  return finished ? JpegWriteStatus::kWritten : JpegWriteStatus::kEncodeFailed;
}

// On failure out may keep the pieces already written, so only kWritten means it holds a complete
// file.
JpegWriteStatus WriteJpeg(int width, int height, const JpegSettings& settings, JpegRowSource& rows,
                          Bytes& out) {
  out.clear();
  MemoryJpegOutput memory(out);
  return WriteJpeg(width, height, settings, rows, memory);
}

}  // namespace bj::imaging

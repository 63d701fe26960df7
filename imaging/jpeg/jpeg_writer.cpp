#include "imaging/jpeg/jpeg_writer.h"

#include <jerror.h>

#include <cstring>
#include <new>

#include "imaging/jpeg/jpeg_error.h"
#include "imaging/jpeg/jpeg_markers.h"

namespace bj::imaging {

namespace {

// The encoder's output goes on in pieces of this size.
constexpr std::size_t kPieceSize = std::size_t{1} << 16;

struct Encoding {
  jpeg_compress_struct info;
  JpegErrorManager errors;
  jpeg_destination_mgr destination;
  JOCTET* piece;  // in the library's pool, freed with it
  JpegOutput* out;
  int width;
  int height;
  const JpegSettings* settings;
  JpegRowSource* rows;       // either the rows
  const StoredPlanes* planes;  // or the planes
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
    encoding.outputFailed = true;
    ERREXIT(info, JERR_FILE_WRITE);
  }
}

// Called when the piece is full.
boolean NextPiece(j_compress_ptr info) {
  Hand(info, kPieceSize);
  info->dest->next_output_byte = EncodingOf(info).piece;
  info->dest->free_in_buffer = kPieceSize;
  return TRUE;
}

void EndOutput(j_compress_ptr info) { Hand(info, kPieceSize - info->dest->free_in_buffer); }

// The rows, one at a time, through the library's colour conversion and downsampling.
void WriteRows(Encoding& encoding) {
  j_compress_ptr info = &encoding.info;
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

// The planes as they are, a row of blocks (16 luma rows, 8 of each chroma plane; 8 rows
// of a grey plane) at a time.
void WritePlanes(Encoding& encoding) {
  j_compress_ptr info = &encoding.info;
  const StoredPlanes& planes = *encoding.planes;
  const int lumaRows = planes.grey ? 8 : 16;
  const std::size_t lumaStride = static_cast<std::size_t>(planes.paddedWidth);
  const std::size_t chromaStride = lumaStride / 2;
  JSAMPROW luma[16];
  JSAMPROW blue[8];
  JSAMPROW red[8];
  JSAMPARRAY components[3] = {luma, blue, red};
  // The library only reads the planes it is given.
  auto row = [](const std::uint8_t* plane, std::size_t stride, std::size_t y) {
    return const_cast<JSAMPROW>(plane + y * stride);
  };
  while (info->next_scanline < info->image_height) {
    const std::size_t top = info->next_scanline;
    for (int i = 0; i < lumaRows; ++i) luma[i] = row(planes.luma, lumaStride, top + i);
    if (!planes.grey) {
      for (int i = 0; i < 8; ++i) {
        blue[i] = row(planes.blue, chromaStride, top / 2 + i);
        red[i] = row(planes.red, chromaStride, top / 2 + i);
      }
    }
    jpeg_write_raw_data(info, components, static_cast<JDIMENSION>(lumaRows));
  }
  jpeg_finish_compress(info);
}

void Compress(void* context) {
  Encoding& encoding = *static_cast<Encoding*>(context);
  j_compress_ptr info = &encoding.info;
  const JpegSettings& settings = *encoding.settings;
  const bool grey = encoding.planes != nullptr ? encoding.planes->grey : settings.grey;
  jpeg_create_compress(info);
  info->client_data = &encoding;
  info->dest = &encoding.destination;
  info->image_width = static_cast<JDIMENSION>(encoding.width);
  info->image_height = static_cast<JDIMENSION>(encoding.height);
  info->input_components = grey ? 1 : 3;
  info->in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults store colour as YCbCr with both chroma components at half resolution
  // in each direction (4:2:0), and write the JFIF header.
  jpeg_set_defaults(info);
  info->optimize_coding = settings.optimisedCoding ? TRUE : FALSE;
  info->smoothing_factor = settings.smoothing;
  jpeg_set_quality(info, settings.quality, TRUE);
  info->raw_data_in = encoding.planes != nullptr ? TRUE : FALSE;
  jpeg_start_compress(info, TRUE);
  if (settings.photoInfo != nullptr) WritePhotoSegments(info, *settings.photoInfo);
  if (encoding.planes != nullptr) {
    WritePlanes(encoding);
  } else {
    WriteRows(encoding);
  }
}

JpegWriteStatus Run(Encoding& encoding, JpegOutput& out) {
  encoding.info.err = SilentJpegErrors(encoding.errors);
  encoding.destination.init_destination = StartOutput;
  encoding.destination.empty_output_buffer = NextPiece;
  encoding.destination.term_destination = EndOutput;
  encoding.out = &out;
  const bool finished = RunJpegStep(encoding.errors, Compress, &encoding);
  jpeg_destroy_compress(&encoding.info);
  if (encoding.sourceFailed) return JpegWriteStatus::kSourceFailed;
  if (encoding.outputFailed) return JpegWriteStatus::kOutputFailed;
  return finished ? JpegWriteStatus::kWritten : JpegWriteStatus::kEncodeFailed;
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
  std::memset(&encoding, 0, sizeof encoding);
  encoding.width = width;
  encoding.height = height;
  encoding.settings = &settings;
  encoding.rows = &rows;
  return Run(encoding, out);
}

JpegWriteStatus WriteJpeg(const StoredPlanes& planes, const JpegSettings& settings, JpegOutput& out) {
  Encoding encoding;
  std::memset(&encoding, 0, sizeof encoding);
  encoding.width = planes.width;
  encoding.height = planes.height;
  encoding.settings = &settings;
  encoding.planes = &planes;
  return Run(encoding, out);
}

JpegWriteStatus WriteJpeg(int width, int height, const JpegSettings& settings, JpegRowSource& rows,
                          Bytes& out) {
  out.clear();
  MemoryJpegOutput memory(out);
  return WriteJpeg(width, height, settings, rows, memory);
}

}  // namespace bj::imaging

/*
 * Decodes a JPEG from a ByteSource in guarded steps: libjpeg's decoding calls run in static
 * functions under RunJpegStep, and their results come back through members. Open reads the header
 * and fixes the output colours, ScaleToCover may then change the scale, and Start must succeed
 * before NextRow or ReadRows. These two advance the same libjpeg scanline counter, so ReadRows
 * goes on where NextRow stopped.
 */
#include "imaging/jpeg_row_reader.h"

#include <new>

#include "imaging/jpeg_reader.h"
#include "imaging/raster.h"

namespace bj::imaging {

namespace {

// A progressive file may declare thousands of tiny scans; each costs a pass over the
// coefficients. Far above what any encoder writes.
constexpr int kMaxScans = 1000;

void LimitScans(j_common_ptr info) {
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) {
    (*info->err->error_exit)(info);
  }
}

}  // namespace

void JpegRowReader::ReadHeader(void* context) {
  auto& reader = *static_cast<JpegRowReader*>(context);
  jpeg_create_decompress(&reader.info_);
  reader.created_ = true;
  // Attached after jpeg_create_decompress, which clears the struct and would drop the pointer,
  // leaving LimitScans uncalled.
  reader.info_.progress = &reader.progress_;
  UseJpegSource(&reader.info_, reader.source_, *reader.source_.bytes);
  reader.headerRead_ = jpeg_read_header(&reader.info_, TRUE) == JPEG_HEADER_OK;
}

void JpegRowReader::CalculateSize(void* context) {
  jpeg_calc_output_dimensions(&static_cast<JpegRowReader*>(context)->info_);
}

void JpegRowReader::StartDecoding(void* context) {
  auto& reader = *static_cast<JpegRowReader*>(context);
  j_decompress_ptr info = &reader.info_;
  jpeg_start_decompress(info);
  // The scaled width and the component count are final only once decompression has started.
  const JDIMENSION rowBytes = info->output_width * static_cast<JDIMENSION>(info->output_components);
  reader.row_ =
      (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, rowBytes, 1)[0];
}

void JpegRowReader::ReadRow(void* context) {
  auto& reader = *static_cast<JpegRowReader*>(context);
  reader.rowRead_ = jpeg_read_scanlines(&reader.info_, &reader.row_, 1) == 1;
}

void JpegRowReader::ReadAllRows(void* context) {
  auto& reader = *static_cast<JpegRowReader*>(context);
  jpeg_decompress_struct& info = reader.info_;
  reader.rowRead_ = true;
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[4];
    JDIMENSION count = 0;
    for (; count < 4 && info.output_scanline + count < info.output_height; ++count) {
      // Counted from the top of the picture: after three NextRow calls the first row here lands at
      // pixels_ + 3 * stride_.
      rows[count] = reader.pixels_ + (info.output_scanline + count) * reader.stride_;
    }
    // Fewer rows than offered may arrive, so each round starts again from output_scanline; without
    // this exit, zero rows would repeat the loop endlessly.
    if (jpeg_read_scanlines(&info, rows, count) == 0) {
      reader.rowRead_ = false;
      return;
    }
  }
  // jpeg_finish_decompress is left out on purpose: whatever follows the picture's last
  // scan is not needed.
}

std::unique_ptr<JpegRowReader> JpegRowReader::Open(ByteSource& source, bool stopAtDamage) {
  std::unique_ptr<JpegRowReader> reader(new (std::nothrow) JpegRowReader);
  if (!reader) return nullptr;
  reader->info_.err = SilentJpegErrors(reader->errors_, stopAtDamage);
  reader->progress_.progress_monitor = LimitScans;
  reader->source_.bytes = &source;
  if (!RunJpegStep(reader->errors_, ReadHeader, reader.get()) || !reader->headerRead_) {
    return nullptr;
  }
  jpeg_decompress_struct& info = reader->info_;
  switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
      info.out_color_space = JCS_GRAYSCALE;
      break;
    case JCS_YCbCr:
    case JCS_RGB:
      info.out_color_space = JCS_RGB;
      break;
    default:
      return nullptr;
  }
  // channels() reads out_color_space, so this check has to follow the switch. CalculateSize makes
  // the output size available before Start.
  if (!RasterBytes(info.image_width, info.image_height, reader->channels()) ||
      !RunJpegStep(reader->errors_, CalculateSize, reader.get())) {
    return nullptr;
  }
  return reader;
}

JpegRowReader::~JpegRowReader() {
  if (created_) jpeg_destroy_decompress(&info_);
}

// For a 4000x3000 picture and a minimum of 1000x700, 1/8 gives only 500 columns and 2/8 gives
// 1000x750, so scale_num becomes 2.
bool JpegRowReader::ScaleToCover(int minWidth, int minHeight) {
  info_.scale_num =
      static_cast<unsigned int>(JpegScaleNumerator(width(), height(), minWidth, minHeight));
  info_.scale_denom = 8;
  return RunJpegStep(errors_, CalculateSize, this);
}

bool JpegRowReader::Start() {
  return RunJpegStep(errors_, StartDecoding, this) && row_ != nullptr &&
         info_.output_components == channels();
}

const std::uint8_t* JpegRowReader::NextRow() {
  // row_ stays null until StartDecoding has allocated it. Past the last row the library delivers
  // none, so the result is null there too.
  if (row_ == nullptr || !RunJpegStep(errors_, ReadRow, this) || !rowRead_) return nullptr;
  return row_;
}

bool JpegRowReader::ReadRows(std::uint8_t* pixels, std::size_t stride) {
  pixels_ = pixels;
  stride_ = stride;
  return row_ != nullptr && RunJpegStep(errors_, ReadAllRows, this) && rowRead_;
}

}  // namespace bj::imaging

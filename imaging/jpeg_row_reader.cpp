#include "imaging/jpeg_row_reader.h"

#include <new>

namespace bj::imaging {

void JpegRowReader::ReadHeader(void* context) {
  auto& reader = *static_cast<JpegRowReader*>(context);
  jpeg_create_decompress(&reader.info_);
  jpeg_mem_src(&reader.info_, reader.data_, static_cast<unsigned long>(reader.size_));
  reader.headerRead_ = jpeg_read_header(&reader.info_, TRUE) == JPEG_HEADER_OK;
}

void JpegRowReader::StartDecoding(void* context) {
  auto& reader = *static_cast<JpegRowReader*>(context);
  j_decompress_ptr info = &reader.info_;
  jpeg_start_decompress(info);
  const JDIMENSION rowBytes = info->output_width * static_cast<JDIMENSION>(info->output_components);
  reader.row_ = (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, rowBytes, 1)[0];
}

void JpegRowReader::ReadRow(void* context) {
  auto& reader = *static_cast<JpegRowReader*>(context);
  reader.rowRead_ = jpeg_read_scanlines(&reader.info_, &reader.row_, 1) == 1;
}

std::unique_ptr<JpegRowReader> JpegRowReader::Open(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return nullptr;
  std::unique_ptr<JpegRowReader> reader(new (std::nothrow) JpegRowReader);
  if (!reader) return nullptr;
  reader->info_.err = SilentJpegErrors(reader->errors_);
  reader->data_ = bytes.data();
  reader->size_ = bytes.size();
  if (!RunJpegStep(reader->errors_, ReadHeader, reader.get()) || !reader->headerRead_) return nullptr;
  switch (reader->info_.jpeg_color_space) {
    case JCS_GRAYSCALE:
      reader->info_.out_color_space = JCS_GRAYSCALE;
      break;
    case JCS_YCbCr:
    case JCS_RGB:
      reader->info_.out_color_space = JCS_RGB;
      break;
    default:
      return nullptr;
  }
  return reader;
}

JpegRowReader::~JpegRowReader() { jpeg_destroy_decompress(&info_); }

bool JpegRowReader::Start() { return RunJpegStep(errors_, StartDecoding, this) && row_ != nullptr; }

const std::uint8_t* JpegRowReader::NextRow() {
  if (row_ == nullptr || !RunJpegStep(errors_, ReadRow, this) || !rowRead_) return nullptr;
  return row_;
}

}  // namespace bj::imaging

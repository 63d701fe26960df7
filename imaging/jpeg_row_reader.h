// A JPEG decoded one row at a time. The conversion feeds these rows straight to the
// encoder, so converting a large photograph never holds its whole decoded raster
// (the encoder's own second pass already needs about as much memory again).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "imaging/jpeg_error.h"

namespace bj::imaging {

class JpegRowReader {
 public:
  // Reads the header; empty when it does not read or the picture is neither grey nor
  // colour (CMYK and YCCK are refused). bytes must outlive the reader.
  static std::unique_ptr<JpegRowReader> Open(std::span<const std::uint8_t> bytes);
  ~JpegRowReader();
  JpegRowReader(const JpegRowReader&) = delete;
  JpegRowReader& operator=(const JpegRowReader&) = delete;

  int width() const { return static_cast<int>(info_.image_width); }
  int height() const { return static_cast<int>(info_.image_height); }
  int channels() const { return info_.out_color_space == JCS_GRAYSCALE ? 1 : 3; }
  bool arithmeticCoded() const { return info_.arith_code != FALSE; }

  // Starts decoding: false when the library cannot (memory, or an error it finds
  // only now).
  bool Start();
  // The next row (width * channels bytes), valid until the following call; null after
  // a fatal decoding error. Damaged scan data is decoded the way the library recovers
  // from it, not refused.
  const std::uint8_t* NextRow();

 private:
  JpegRowReader() = default;
  // The guarded steps: everything they touch is plain data, so a library error can
  // jump out of them without skipping a destructor.
  static void ReadHeader(void* reader);
  static void StartDecoding(void* reader);
  static void ReadRow(void* reader);

  jpeg_decompress_struct info_{};
  JpegErrorManager errors_{};
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  JSAMPROW row_ = nullptr;  // in the library's pool, freed with it
  bool headerRead_ = false;
  bool rowRead_ = false;
};

}  // namespace bj::imaging

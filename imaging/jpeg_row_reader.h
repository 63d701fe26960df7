// A JPEG decoded one row at a time, from a ByteSource, at full size or at one of the
// library's DCT scales. The conversion feeds these rows straight to the encoder, so
// converting a large photograph holds neither its file nor its decoded raster (the
// encoder's own second pass already needs about as much memory as the raster).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "imaging/byte_source.h"
#include "imaging/jpeg_error.h"
#include "imaging/jpeg_source.h"

namespace bj::imaging {

class JpegRowReader {
 public:
  // Reads the header; empty when it does not read, the picture is neither grey nor
  // colour (CMYK and YCCK are refused), or its full-size raster is beyond what the
  // program ever holds (so a picture decodes at every scale or at none). With
  // stopAtDamage the first warning of missing or corrupt data ends the decoding as a
  // fatal error does; otherwise the library fills in and damaged() tells. The source
  // must outlive the reader.
  static std::unique_ptr<JpegRowReader> Open(ByteSource& source, bool stopAtDamage);
  ~JpegRowReader();
  JpegRowReader(const JpegRowReader&) = delete;
  JpegRowReader& operator=(const JpegRowReader&) = delete;

  // The picture's own size.
  int width() const { return static_cast<int>(info_.image_width); }
  int height() const { return static_cast<int>(info_.image_height); }
  // The size the rows come at (the own size unless scaled).
  int outputWidth() const { return static_cast<int>(info_.output_width); }
  int outputHeight() const { return static_cast<int>(info_.output_height); }
  int channels() const { return info_.out_color_space == JCS_GRAYSCALE ? 1 : 3; }
  bool arithmeticCoded() const { return info_.arith_code != FALSE; }
  bool damaged() const { return errors_.damaged; }

  // Before Start: decode at the smallest DCT scale whose result is still at least
  // minWidth x minHeight (JpegScaleNumerator); false when the library refuses.
  bool ScaleToCover(int minWidth, int minHeight);
  // Starts decoding (a progressive file reads all its scans here): false when the
  // library cannot (memory, or an error or damage it finds only now).
  bool Start();
  // The next row (outputWidth * channels bytes), valid until the following call; null
  // after a fatal decoding error (or damage, with stopAtDamage).
  const std::uint8_t* NextRow();
  // Every remaining row straight into pixels, rows `stride` bytes apart.
  bool ReadRows(std::uint8_t* pixels, std::size_t stride);

 private:
  JpegRowReader() = default;
  // The guarded steps: everything they touch is plain data, so a library error can
  // jump out of them without skipping a destructor.
  static void ReadHeader(void* reader);
  static void CalculateSize(void* reader);
  static void StartDecoding(void* reader);
  static void ReadRow(void* reader);
  static void ReadAllRows(void* reader);

  jpeg_decompress_struct info_{};
  JpegErrorManager errors_{};
  JpegSource source_{};
  jpeg_progress_mgr progress_{};
  bool created_ = false;
  bool headerRead_ = false;
  JSAMPROW row_ = nullptr;  // in the library's pool, freed with it
  bool rowRead_ = false;
  std::uint8_t* pixels_ = nullptr;  // where ReadAllRows puts the rows
  std::size_t stride_ = 0;
};

}  // namespace bj::imaging

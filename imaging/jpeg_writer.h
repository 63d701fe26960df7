// JPEG encoding through libjpeg, fed one row at a time so that a caller decoding its
// source as it goes never holds the whole picture.
#pragma once

#include <cstdint>
#include <span>

#include "imaging/photo_segments.h"
#include "platform/text.h"

namespace bj::imaging {

struct JpegSettings {
  bool grey = false;             // 1 grey component, else RGB stored as YCbCr 4:2:0
  int quality = 75;              // 1-100, the library's scaling of its default tables
  bool optimisedCoding = false;  // Huffman tables built for the picture (a second pass)
  int smoothing = 0;             // 0-100, 0 = none
  // Written right after the JFIF header when given (see WritePhotoSegments); it must
  // outlive the encoding.
  const PhotoSegments* photoInfo = nullptr;
};

// Supplies the picture top row first, each row in the encoder's input form: width
// bytes of grey, or width RGB triples.
class JpegRowSource {
 public:
  // The next row, valid until the following call; null when the picture cannot be
  // read any further.
  virtual const std::uint8_t* NextRow() = 0;

 protected:
  ~JpegRowSource() = default;
};

// Where the encoded file goes, a piece at a time.
class JpegOutput {
 public:
  // Takes the next piece of the file; false when it cannot be kept, which ends the
  // encoding.
  virtual bool Write(std::span<const std::uint8_t> piece) = 0;

 protected:
  ~JpegOutput() = default;
};

// Appends the encoded file to `out`; running out of memory is a refusal, never an
// exception through the library's frames.
class MemoryJpegOutput final : public JpegOutput {
 public:
  explicit MemoryJpegOutput(Bytes& out) : out_(out) {}
  bool Write(std::span<const std::uint8_t> piece) override;

 private:
  Bytes& out_;
};

enum class JpegWriteStatus {
  kWritten,
  kSourceFailed,  // NextRow gave null
  kOutputFailed,  // the output refused a piece
  kEncodeFailed,  // the library raised an error or memory ran out
};

// A baseline JPEG with the library's default JFIF header and no other marker but the
// photo information of the settings. With optimised coding nothing reaches the output
// before the last row has been taken.
JpegWriteStatus WriteJpeg(int width, int height, const JpegSettings& settings, JpegRowSource& rows,
                          JpegOutput& out);
// The same into memory: out is emptied first.
JpegWriteStatus WriteJpeg(int width, int height, const JpegSettings& settings, JpegRowSource& rows,
                          Bytes& out);

}  // namespace bj::imaging

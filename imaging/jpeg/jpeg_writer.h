// JPEG encoding through libjpeg, fed one row at a time so that a caller decoding its
// source as it goes never holds the whole picture.
#pragma once

#include <cstdint>
#include <span>

#include "imaging/metadata/photo_segments.h"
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

// A picture already in the form the encoder stores it (jpeg_planes.h makes one): its luma
// plane and, for colour, both chroma planes at half resolution each way (4:2:0), each
// padded to whole 16 x 16 blocks; luma rows paddedWidth bytes apart, chroma rows half
// that.
struct StoredPlanes {
  int width = 0;  // the picture's own size
  int height = 0;
  bool grey = false;
  int paddedWidth = 0;
  const std::uint8_t* luma = nullptr;
  const std::uint8_t* blue = nullptr;  // null for grey
  const std::uint8_t* red = nullptr;
};

// A baseline JPEG with the library's default JFIF header and no other marker but the
// photo information of the settings. With optimised coding nothing reaches the output
// before the last row has been taken.
JpegWriteStatus WriteJpeg(int width, int height, const JpegSettings& settings, JpegRowSource& rows,
                          JpegOutput& out);
// The same into memory: out is emptied first.
JpegWriteStatus WriteJpeg(int width, int height, const JpegSettings& settings, JpegRowSource& rows,
                          Bytes& out);

// The planes encoded as WriteJpeg encodes the same picture's rows, through the
// library's raw-data interface (settings.grey is taken from the planes).
JpegWriteStatus WriteJpeg(const StoredPlanes& planes, const JpegSettings& settings, JpegOutput& out);

}  // namespace bj::imaging

// A JPEG source converted as it is read: decoded row by row straight into the encoder, so
// neither its file nor its decoded picture is ever held whole.
#pragma once

#include <cstdint>

#include "imaging/convert/convert.h"
#include "imaging/core/byte_source.h"
#include "imaging/core/orientation.h"
#include "imaging/jpeg/jpeg_row_reader.h"
#include "imaging/jpeg/jpeg_writer.h"
#include "imaging/metadata/photo_segments.h"

namespace bj::imaging {

// What a conversion learns of a JPEG source before encoding it, for keeping the source's
// own picture instead (see convert.h).
struct JpegKeeping {
  // Its picture as stored shows what the conversion would, once upright.
  bool keepable = false;
  Orientation orientation = Orientation::kUpright;
  // The photo information an output carries, when it is kept.
  PhotoSegments segments;
  // About the size of its kept form: the file without the photo information it carries.
  std::int64_t pictureBytes = 0;

  // Whether a conversion of `convertedBytes` may be larger than the kept form, which is
  // then worth making. Kept, the picture's Huffman tables are made for it, which often
  // saves a few per cent of a file whose encoder did not.
  bool MayBeSmaller(std::int64_t convertedBytes) const {
    return keepable && convertedBytes > pictureBytes - pictureBytes / 8;
  }
};

// Huffman coding spends at least one bit on every 8 x 8 block of a scan, so no whole
// file holds more than 512 pixels per byte. A file whose few bytes claim a picture
// hundreds of times larger is refused: it would cost the worker a gigabyte and half a
// minute before its missing data came to light. Arithmetic coding has no such floor.
bool PlausibleJpegSize(const JpegRowReader& reader, std::int64_t fileSize);

// The result code of a reader that did not open: unreadable, too large or unsupported.
std::int32_t JpegOpenFailure(const ByteSource& source, bool tooLarge);

// Decoding and encoding go row by row, as the file is read. A picture stored on its side
// or upside down cannot be given to the encoder top row first before its last stored row
// is decoded: it is decoded whole as stored, then handed to the encoder upright, row by
// row. The first sign of missing or corrupt data ends the conversion. A source already
// at the quality is not decoded at all when the options keep it: the result is
// kKeepWanted, and `keeping` tells how to keep it.
std::int32_t EncodeFromJpeg(ByteSource& source, JpegSettings settings,
                            const ConvertOptions& options, JpegOutput& output,
                            JpegKeeping& keeping);

}  // namespace bj::imaging

// A JPEG decoded one row at a time, from a ByteSource, at full size or at one of the
// library's DCT scales, its rows in sRGB. The conversion feeds these rows straight to the
// encoder, so converting a large photograph holds neither its file nor its decoded raster
// (the encoder's own second pass already needs about as much memory as the raster).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "imaging/colour/colour_transform.h"
#include "imaging/core/byte_source.h"
#include "imaging/core/orientation.h"
#include "imaging/core/raster.h"
#include "imaging/jpeg/jpeg_error.h"
#include "imaging/jpeg/jpeg_source.h"
#include "imaging/metadata/photo_segments.h"

namespace bj::imaging {

class JpegRowReader {
 public:
  // Reads the header and keeps the photo information it carries; empty when the header
  // does not read, the picture is neither grey, colour nor CMYK (YCCK comes as CMYK), or
  // its full-size raster is beyond what the program ever holds (so a picture decodes at
  // every scale or at none). With stopAtDamage the first warning of missing or corrupt
  // data ends the decoding as a fatal error does; otherwise the library fills in and
  // damaged() tells. The source must outlive the reader. `tooLarge`, when given, tells
  // a picture refused for its size.
  static std::unique_ptr<JpegRowReader> Open(ByteSource& source, bool stopAtDamage,
                                             bool* tooLarge = nullptr);
  ~JpegRowReader();
  JpegRowReader(const JpegRowReader&) = delete;
  JpegRowReader& operator=(const JpegRowReader&) = delete;

  // The picture's own size, as stored.
  int width() const { return static_cast<int>(info_.image_width); }
  int height() const { return static_cast<int>(info_.image_height); }
  // The size the rows come at (the own size unless scaled), as stored.
  int outputWidth() const { return static_cast<int>(info_.output_width); }
  int outputHeight() const { return static_cast<int>(info_.output_height); }
  // Of the rows NextRow gives: 1 for grey, 3 for every other (CMYK comes as RGB).
  int channels() const { return info_.out_color_space == JCS_GRAYSCALE ? 1 : 3; }
  bool arithmeticCoded() const { return info_.arith_code != FALSE; }
  // The libjpeg quality its luminance table (the first component's) comes closest to.
  int EstimatedQuality() const;
  bool damaged() const { return errors_.damaged; }

  // The Exif, XMP, IPTC and ICC segments of the header.
  const PhotoSegments& segments() const { return segments_; }
  // Which way up the stored rows are, by the Exif Orientation.
  Orientation orientation() const { return orientation_; }
  // Whether the rows are converted to sRGB through the embedded profile (or the Adobe
  // RGB that the camera's Exif names, or for CMYK the plain arithmetic of inks): false
  // when they come as decoded.
  bool ConvertsColours();

  // Before Start: decode at the smallest DCT scale whose stored result is still at least
  // minWidth x minHeight (JpegScaleNumerator); false when the library refuses.
  bool ScaleToCover(int minWidth, int minHeight);
  // Starts decoding (a progressive file reads all its scans here): false when the
  // library cannot (memory, or an error or damage it finds only now).
  bool Start();
  // The next row in sRGB (outputWidth * channels bytes), valid until the following call;
  // null after a fatal decoding error (or damage, with stopAtDamage).
  const std::uint8_t* NextRow();
  // Right after Start: every row, as the upright picture (marked damaged when the library filled
  // anything in); empty when a row cannot be decoded or memory runs out.
  std::optional<Raster> ReadPicture();
  // Right after Start: every row as stored, whatever the orientation, put into `rows`;
  // false when a row cannot be decoded.
  bool ReadInto(UprightRows& rows);

 private:
  JpegRowReader() = default;
  // The guarded steps: everything they touch is plain data, so a library error can
  // jump out of them without skipping a destructor.
  static void ReadHeader(void* reader);
  static void CalculateSize(void* reader);
  static void StartDecoding(void* reader);
  static void ReadRow(void* reader);
  static void ReadAllRows(void* reader);

  // Every remaining row straight into pixels, rows `stride` bytes apart.
  bool ReadRows(std::uint8_t* pixels, std::size_t stride);
  // The next row into `row` (outputWidth * channels bytes), converted there to sRGB;
  // not for CMYK, whose rows are wider than their RGB form.
  bool ReadRowInPlace(std::uint8_t* row);
  // Every row: as stored, or brought upright as it is decoded.
  std::optional<Raster> ReadStoredUpright();
  std::optional<Raster> ReadTurned();
  // Every remaining row put into `rows`, an UprightRaster or UprightRows.
  template <typename StoredRows>
  bool PutRows(StoredRows& rows);

  SourceColours sourceColours() const;

  jpeg_decompress_struct info_{};
  JpegErrorManager errors_{};
  JpegSource source_{};
  jpeg_progress_mgr progress_{};
  bool created_ = false;
  bool headerRead_ = false;
  JSAMPROW row_ = nullptr;   // in the library's pool, freed with it
  JSAMPROW into_ = nullptr;  // where ReadRow puts the next row: row_ or the caller's own
  bool rowRead_ = false;
  std::uint8_t* pixels_ = nullptr;  // where ReadAllRows puts the rows
  std::size_t stride_ = 0;

  PhotoSegments segments_;
  Orientation orientation_ = Orientation::kUpright;
  bool adobeRgbByExif_ = false;
  bool transformMade_ = false;
  std::unique_ptr<ColourTransform> transform_;  // null: the rows stay as decoded
  std::unique_ptr<std::uint8_t[]> converted_;   // CMYK rows as RGB
};

}  // namespace bj::imaging

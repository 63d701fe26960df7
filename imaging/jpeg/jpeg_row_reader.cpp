/*
 * Decodes one JPEG through libjpeg and converts its rows to sRGB as they arrive. The order of
 * calls is Open, optionally ScaleToCover, Start, then one of the reading methods. The static
 * methods are the steps RunJpegStep guards: they get the reader as their context and leave results
 * in its fields, since a library error jumps straight out of them. One colour transform serves
 * every way of reading; CMYK rows, 4 bytes a pixel as decoded, pass through a separate 3-byte
 * buffer.
 */
#include "imaging/jpeg/jpeg_row_reader.h"

#include <cstring>
#include <new>

#include "imaging/colour/adobe_rgb_profile.h"
#include "imaging/core/raster.h"
#include "imaging/jpeg/jpeg_markers.h"
#include "imaging/jpeg/jpeg_quality.h"
#include "imaging/jpeg/jpeg_scale.h"
#include "imaging/metadata/exif_segment.h"

namespace bj::imaging {

namespace {

// A progressive file may declare thousands of tiny scans; each costs a pass over the
// coefficients. Far above what any encoder writes.
constexpr int kMaxScans = 1000;

// Runs as the library's progress monitor, which is also called while jpeg_start_decompress takes
// in the scans of a progressive file. Scan 1000 still passes; scan 1001 raises an ordinary library
// error, which ends the step.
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
  // jpeg_create_decompress clears the struct except for a few fields such as err, so the monitor
  // can be attached only after it.
  reader.info_.progress = &reader.progress_;
  UseJpegSource(&reader.info_, reader.source_, *reader.source_.bytes);
  KeepPhotoSegments(&reader.info_);
  reader.headerRead_ = jpeg_read_header(&reader.info_, TRUE) == JPEG_HEADER_OK;
}

void JpegRowReader::CalculateSize(void* context) {
  jpeg_calc_output_dimensions(&static_cast<JpegRowReader*>(context)->info_);
}

void JpegRowReader::StartDecoding(void* context) {
  auto& reader = *static_cast<JpegRowReader*>(context);
  j_decompress_ptr info = &reader.info_;
  jpeg_start_decompress(info);
  const JDIMENSION rowBytes = info->output_width * static_cast<JDIMENSION>(info->output_components);
  // The row belongs to the library's image pool: destroying the decoder frees it, and running out
  // of memory here is a library error that the step catches. Its width counts the decoded
  // components, 4 for CMYK.
  reader.row_ =
      (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, rowBytes, 1)[0];
}

void JpegRowReader::ReadRow(void* context) {
  auto& reader = *static_cast<JpegRowReader*>(context);
  reader.rowRead_ = jpeg_read_scanlines(&reader.info_, &reader.into_, 1) == 1;
}

void JpegRowReader::ReadAllRows(void* context) {
  auto& reader = *static_cast<JpegRowReader*>(context);
  jpeg_decompress_struct& info = reader.info_;
  const ColourTransform* transform = reader.transform_.get();
  reader.rowRead_ = true;
  while (info.output_scanline < info.output_height) {
    // The library may return fewer rows than it is offered, so each group starts again from
    // output_scanline. Ten rows go as 4, 4 and 2 when every group is filled, and in more calls
    // otherwise.
    JSAMPROW rows[4];
    JDIMENSION count = 0;
    for (; count < 4 && info.output_scanline + count < info.output_height; ++count) {
      rows[count] = reader.pixels_ + (info.output_scanline + count) * reader.stride_;
    }
    count = jpeg_read_scanlines(&info, rows, count);
    // No progress was made; without leaving here the loop would never end.
    if (count == 0) {
      reader.rowRead_ = false;
      return;
    }
    // Converting in place works because source and result have equally many channels; ReadRows
    // sends CMYK another way.
    for (JDIMENSION i = 0; transform != nullptr && i < count; ++i) {
      transform->Apply(rows[i], rows[i], static_cast<int>(info.output_width));
    }
  }
  // jpeg_finish_decompress is left out on purpose: whatever follows the picture's last
  // scan is not needed.
}

std::unique_ptr<JpegRowReader> JpegRowReader::Open(ByteSource& source, bool stopAtDamage,
                                                   bool* tooLarge) {
  // The library keeps pointers into the reader, to its error manager and progress monitor, so it
  // must stay at one address. It also keeps a pointer to the source, which has to outlive it.
  std::unique_ptr<JpegRowReader> reader(new (std::nothrow) JpegRowReader);
  if (!reader) return nullptr;
  reader->info_.err = SilentJpegErrors(reader->errors_, stopAtDamage);
  reader->progress_.progress_monitor = LimitScans;
  reader->source_.bytes = &source;
  if (!RunJpegStep(reader->errors_, ReadHeader, reader.get()) || !reader->headerRead_) {
    return nullptr;
  }
  jpeg_decompress_struct& info = reader->info_;
  // libjpeg turns YCbCr into RGB and YCCK into CMYK by itself but does not turn CMYK into RGB, so
  // ink pictures stay CMYK until the colour transform. Any other colour space is refused.
  switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
      info.out_color_space = JCS_GRAYSCALE;
      break;
    case JCS_YCbCr:
    case JCS_RGB:
      info.out_color_space = JCS_RGB;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      info.out_color_space = JCS_CMYK;
      break;
    default:
      return nullptr;
  }
  // Measured on the stored size, before any scaling. The flag is only ever set to true, and only
  // here, so the caller must initialise it and can then tell this refusal from the others.
  if (!RasterBytes(info.image_width, info.image_height, reader->channels())) {
    if (tooLarge != nullptr) *tooLarge = true;
    return nullptr;
  }
  if (!RunJpegStep(reader->errors_, CalculateSize, reader.get())) return nullptr;
  try {
    reader->segments_ = CollectPhotoSegments(&info);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  const ExifFacts exif = ReadExifFacts(reader->segments_.exif);
  reader->orientation_ = exif.orientation;
  reader->adobeRgbByExif_ = exif.adobeRgb;
  return reader;
}

JpegRowReader::~JpegRowReader() {
  if (created_) jpeg_destroy_decompress(&info_);
}

SourceColours JpegRowReader::sourceColours() const {
  switch (info_.out_color_space) {
    case JCS_GRAYSCALE:
      return SourceColours::kGrey;
    case JCS_CMYK:
      // Adobe's programs, which write the APP14 marker, store every ink inverted.
      return info_.saw_Adobe_marker ? SourceColours::kAdobeCmyk : SourceColours::kCmyk;
    default:
      return SourceColours::kRgb;
  }
}

bool JpegRowReader::ConvertsColours() {
  // A separate flag records that this ran, because a null transform is a valid result: rows then
  // go out as decoded. The reading methods use transform_ directly and rely on Start having called
  // this.
  if (!transformMade_) {
    // A profile says what the numbers mean; without one, the camera's Exif may.
    const bool adobeRgb = adobeRgbByExif_ && segments_.icc.empty() &&
                          sourceColours() == SourceColours::kRgb;
    transform_ =
        ColourTransform::ToSrgb(sourceColours(), adobeRgb ? AdobeRgbProfile() : segments_.icc);
    transformMade_ = true;
  }
  return transform_ != nullptr;
}

int JpegRowReader::EstimatedQuality() const {
  if (info_.num_components < 1 || info_.comp_info == nullptr) return 0;
  // The first component is the luma of a YCbCr or grey file. The index comes from the file, so it
  // is checked before use; a table the file never defined is null and gives 0.
  const int table = info_.comp_info[0].quant_tbl_no;
  if (table < 0 || table >= NUM_QUANT_TBLS) return 0;
  return imaging::EstimatedQuality(info_.quant_tbl_ptrs[table]);
}

bool JpegRowReader::ScaleToCover(int minWidth, int minHeight) {
  // The scale is in eighths: a numerator of 2 makes 4000 x 3000 come out as 1000 x 750. The sizes
  // are recalculated at once, so the output size is right before Start.
  info_.scale_num =
      static_cast<unsigned int>(JpegScaleNumerator(width(), height(), minWidth, minHeight));
  info_.scale_denom = 8;
  return RunJpegStep(errors_, CalculateSize, this);
}

bool JpegRowReader::Start() {
  const bool cmyk = info_.out_color_space == JCS_CMYK;
  // CMYK rows always need converting; only running out of memory leaves them without.
  if (!ConvertsColours() && cmyk) return false;
  if (cmyk) {
    converted_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(outputWidth()) * 3]);
    if (!converted_) return false;
  }
  // The callers' rows are sized by channels(), so a decoder that gives another number of
  // components is refused before it could write past them.
  return RunJpegStep(errors_, StartDecoding, this) && row_ != nullptr &&
         info_.output_components == (cmyk ? 4 : channels());
}

const std::uint8_t* JpegRowReader::NextRow() {
  // Set again each time, since ReadRowInPlace leaves it pointing at a caller's row. The row
  // returned here is overwritten by the next call.
  into_ = row_;
  if (row_ == nullptr || !RunJpegStep(errors_, ReadRow, this) || !rowRead_) return nullptr;
  if (!transform_) return row_;
  std::uint8_t* out = converted_ ? converted_.get() : row_;
  transform_->Apply(row_, out, outputWidth());
  return out;
}

bool JpegRowReader::ReadRows(std::uint8_t* pixels, std::size_t stride) {
  if (row_ == nullptr) return false;
  if (converted_) {
    // CMYK rows are wider than their RGB form: each is converted on its way.
    for (int y = info_.output_scanline; y < outputHeight(); ++y) {
      const std::uint8_t* row = NextRow();
      if (row == nullptr) return false;
      std::memcpy(pixels + static_cast<std::size_t>(y) * stride, row,
                  static_cast<std::size_t>(outputWidth()) * 3);
    }
    return true;
  }
  pixels_ = pixels;
  stride_ = stride;
  return RunJpegStep(errors_, ReadAllRows, this) && rowRead_;
}

std::optional<Raster> JpegRowReader::ReadStoredUpright() {
  const auto size = RasterBytes(outputWidth(), outputHeight(), channels());
  if (!size) return std::nullopt;
  Raster raster;
  raster.width = outputWidth();
  raster.height = outputHeight();
  raster.channels = channels();
  // Left uncleared: the rows are either all decoded into it or the raster is dropped.
  raster.pixels.resize(*size);
  if (!ReadRows(raster.pixels.data(), static_cast<std::size_t>(raster.width) * raster.channels)) {
    return std::nullopt;
  }
  return raster;
}

bool JpegRowReader::ReadRowInPlace(std::uint8_t* row) {
  // Decodes straight into the caller's memory without a copy. This suits only grey and RGB, whose
  // decoded rows are as wide as the finished ones; row_ serves merely as the sign that Start
  // succeeded.
  into_ = row;
  if (row_ == nullptr || !RunJpegStep(errors_, ReadRow, this) || !rowRead_) return false;
  if (transform_) transform_->Apply(row, row, outputWidth());
  return true;
}

template <typename StoredRows>
bool JpegRowReader::PutRows(StoredRows& rows) {
  for (int y = info_.output_scanline; y < outputHeight(); ++y) {
    // A decoded CMYK row would not fit a 3-channel target, so it is converted first and then
    // handed over. Other rows are filled in place, and RowFilled is called only once the colours
    // are converted too.
    if (converted_) {
      const std::uint8_t* row = NextRow();
      if (row == nullptr) return false;
      rows.PutRow(row);
    } else {
      if (!ReadRowInPlace(rows.RowToFill())) return false;
      rows.RowFilled();
    }
  }
  return true;
}

bool JpegRowReader::ReadInto(UprightRows& rows) { return PutRows(rows); }

// Each row is decoded where it belongs in the upright picture, or into the band that
// places it there.
std::optional<Raster> JpegRowReader::ReadTurned() {
  auto upright = UprightRaster::Make(outputWidth(), outputHeight(), channels(), orientation_);
  if (!upright || !PutRows(*upright)) return std::nullopt;
  return upright->Take();
}

std::optional<Raster> JpegRowReader::ReadPicture() {
  try {
    auto raster = orientation_ == Orientation::kUpright ? ReadStoredUpright() : ReadTurned();
    // Asked after the rows are read, because the library warns of damage while it decodes the
    // scans.
    if (raster) raster->damaged = damaged();
    return raster;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace bj::imaging

/*
 * Peeks at the source's first bytes to choose a path: a JPEG goes straight to its own encoder,
 * anything else is decoded to a raster first.
 */
#include "imaging/convert/source_conversion.h"

#include "imaging/convert/conversion_picture.h"
#include "imaging/convert/row_encoding.h"
#include "imaging/formats/picture_readers.h"

namespace bj::imaging {

std::int32_t ConvertSource(ByteSource& source, const JpegSettings& settings,
                           const ConvertOptions& options, JpegOutput& output,
                           JpegKeeping& keeping) {
  const PictureReader* reader = FindPictureReader(source.Peek());
  if (reader != nullptr && reader->format == PictureFormat::kJpeg) {
    return EncodeFromJpeg(source, settings, options, output, keeping);
  }
  // A source that no reader claims (null) also comes here, and its failure code is returned before
  // anything reaches the output. This path leaves `keeping` untouched.
  const ConversionPicture picture = DecodeForConversion(source, options.keepMetadata);
  if (picture.code != kConvertOk) return picture.code;
  // The settings are const, so a copy carries the pointer to `photoInfo`, a local that must live
  // until EncodeRaster returns.
  JpegSettings withInfo = settings;
  PhotoSegments photoInfo;
  if (options.keepMetadata) {
    photoInfo = picture.photoInfo.ForOutput(picture.raster.width, picture.raster.height);
    if (!photoInfo.empty()) withInfo.photoInfo = &photoInfo;
  }
  return EncodeRaster(picture.raster, withInfo, output);
}

}  // namespace bj::imaging

#include "imaging/convert/conversion_picture.h"

#include <new>

#include "imaging/convert/conversion_codes.h"
#include "imaging/convert/convert.h"
#include "imaging/convert/jpeg_to_jpeg.h"
#include "imaging/core/alpha_blend.h"
#include "imaging/formats/picture_readers.h"
#include "imaging/jpeg/jpeg_row_reader.h"
#include "platform/input_file.h"

namespace bj::imaging {

namespace {

ConversionPicture Failed(std::int32_t code) {
  ConversionPicture picture;
  picture.code = code;
  return picture;
}

// A JPEG decoded whole, with the checks of its conversion as it is read: the first sign
// of missing or corrupt data is a failure.
ConversionPicture DecodeJpegSource(ByteSource& source, bool keepMetadata) {
  bool tooLarge = false;
  const auto reader = JpegRowReader::Open(source, true, &tooLarge);
  if (!reader) return Failed(JpegOpenFailure(source, tooLarge));
  if (!Encodable(reader->width(), reader->height())) return Failed(kConvertTooLarge);
  if (!PlausibleJpegSize(*reader, source.size())) return Failed(kConvertUnsupported);
  auto raster = reader->Start() ? reader->ReadPicture() : std::nullopt;
  if (!raster || raster->damaged) {
    if (source.readFailed()) return Failed(kConvertUnreadable);
    return Failed(reader->damaged() ? kConvertDamaged : kConvertUnsupported);
  }
  ConversionPicture picture;
  picture.jpegSource = true;
  if (!reader->ConvertsColours()) picture.sourceQuality = reader->EstimatedQuality();
  if (keepMetadata) picture.photoInfo = {reader->segments(), reader->ConvertsColours()};
  picture.raster = std::move(*raster);
  picture.code = kConvertOk;
  return picture;
}

}  // namespace

ConversionPicture DecodeForConversion(ByteSource& source, bool keepMetadata) {
  const PictureReader* reader = FindPictureReader(source.Peek());
  if (reader == nullptr) {
    return Failed(source.readFailed() ? kConvertUnreadable : kConvertUnsupported);
  }
  if (reader->format == PictureFormat::kJpeg) return DecodeJpegSource(source, keepMetadata);
  const auto bytes = source.Rest();
  if (!bytes) return Failed(source.readFailed() ? kConvertUnreadable : kConvertUnsupported);
  DecodeFailure failure = DecodeFailure::kNotReadable;
  ByteSource whole(*bytes);
  // A picture larger than a JPEG holds is refused by its header, before it is decoded.
  auto raster = reader->decode(whole, {.maxSide = kMaxJpegSide}, failure);
  ConversionPicture picture;
  if (raster && keepMetadata) {
    ByteSource again(*bytes);
    picture.photoInfo = reader->readPhotoInfo(again);
  }
  source.DropRest();  // the encoder's memory may need the room
  if (!raster) return Failed(CodeOf(failure));
  if (raster->damaged) return Failed(kConvertDamaged);
  if (!Encodable(raster->width, raster->height)) return Failed(kConvertTooLarge);
  // What is transparent shows white, as the window shows it.
  FlattenOntoWhite(*raster);
  picture.raster = std::move(*raster);
  picture.code = kConvertOk;
  return picture;
}

std::optional<SourcePhotoInfo> ReadSourcePhotoInfo(std::string_view path) {
  InputFile file = InputFile::Open(path);
  if (file.status() != InputFile::Status::kOpen) return std::nullopt;
  ByteSource source(file);
  return ReadPhotoInfo(source);
}

}  // namespace bj::imaging

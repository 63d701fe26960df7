/*
 * Opens a JPEG, refuses sizes it will not decode, and fills `keeping` before any pixel is decoded,
 * so that the caller can still choose the source's own picture. A source already at the quality
 * ends there with kKeepWanted. Otherwise the rows go to EncodeRows, directly for an upright
 * picture and through UprightRows for a turned one.
 */
#include "imaging/convert/jpeg_to_jpeg.h"

#include "imaging/convert/conversion_codes.h"
#include "imaging/convert/row_encoding.h"

namespace bj::imaging {

bool PlausibleJpegSize(const JpegRowReader& reader, std::int64_t fileSize) {
  // Widened before multiplying, since the product of two JPEG sides can overflow an int. A file of
  // 1000 bytes may claim 512,000 pixels: 800 x 640 passes, 801 x 640 does not.
  const auto pixels =
      static_cast<std::uint64_t>(reader.width()) * static_cast<std::uint64_t>(reader.height());
  return reader.arithmeticCoded() ||
         pixels <= std::uint64_t{512} * static_cast<std::uint64_t>(fileSize);
}

std::int32_t JpegOpenFailure(const ByteSource& source, bool tooLarge) {
  if (source.readFailed()) return kConvertUnreadable;
  return tooLarge ? kConvertTooLarge : kConvertUnsupported;
}

std::int32_t EncodeFromJpeg(ByteSource& source, JpegSettings settings,
                            const ConvertOptions& options, JpegOutput& output,
                            JpegKeeping& keeping) {
  bool tooLarge = false;
  const auto reader = JpegRowReader::Open(source, true, &tooLarge);
  if (!reader) return JpegOpenFailure(source, tooLarge);
  // The encoder's second pass keeps about as much as the colour raster would take.
  if (!Encodable(reader->width(), reader->height())) return kConvertTooLarge;
  if (!PlausibleJpegSize(*reader, source.size())) return kConvertUnsupported;
  keeping.orientation = reader->orientation();
  keeping.pictureBytes = source.size() - reader->segments().bytes();
  // Grey output from a colour source changes the picture, so such a source cannot be kept.
  keeping.keepable = !reader->ConvertsColours() && (!settings.grey || reader->channels() == 1);
  if (options.keepMetadata) {
    // The information must describe the upright output: 4000 x 3000 stored on its side is written
    // as 3000 x 4000.
    const bool turned = SwapsSides(reader->orientation());
    keeping.segments =
        SegmentsForOutput(reader->segments(),
                          {turned ? reader->height() : reader->width(),
                           turned ? reader->width() : reader->height(), reader->ConvertsColours()});
    // Points into the caller's `keeping`, which outlives the encoding.
    settings.photoInfo = &keeping.segments;
  }
  if (options.keepAtQuality && keeping.keepable) {
    // Quantised at least as coarsely as the output would be.
    const int quality = reader->EstimatedQuality();
    // An estimate of 0 or less decides nothing. Asked for 80, a source estimated at 70 is kept and
    // one at 90 is encoded.
    if (quality > 0 && quality <= settings.quality) return kKeepWanted;
  }
  // A read error is tested first, so that it is not reported as damage.
  const auto decodeFailure = [&]() -> std::int32_t {
    if (source.readFailed()) return kConvertUnreadable;
    return reader->damaged() ? kConvertDamaged : kConvertUnsupported;
  };
  if (!reader->Start()) return decodeFailure();
  if (reader->orientation() != Orientation::kUpright) {
    auto upright = UprightRows::Make(reader->outputWidth(), reader->outputHeight(),
                                     reader->channels(), reader->orientation());
    // The decoder has finished before the encoder starts, so the code of EncodeRows needs no
    // translation here.
    if (!upright || !reader->ReadInto(*upright)) return decodeFailure();
    return EncodeRows(
        upright->width(), upright->height(), reader->channels(),
        [&upright] { return upright->Next(); }, settings, output);
  }
  const std::int32_t code = EncodeRows(
      reader->width(), reader->height(), reader->channels(),
      [&reader] { return reader->NextRow(); }, settings, output);
  // EncodeRows knows only that the rows gave out; the reader and the source tell why.
  return code == kConvertUnsupported ? decodeFailure() : code;
}

}  // namespace bj::imaging

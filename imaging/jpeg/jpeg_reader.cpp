/*
 * Opens a JpegRowReader on the source, then either decodes through it or takes the size its header
 * gives. The reader works on the stored picture, so UprightSize translates between that and what
 * callers see.
 */
#include "imaging/jpeg/jpeg_reader.h"

#include <cstddef>
#include <new>

#include "imaging/core/orientation.h"
#include "imaging/jpeg/jpeg_row_reader.h"

namespace bj::imaging {

std::optional<Raster> DecodeJpeg(ByteSource& source, int minWidth, int minHeight) {
  try {
    const auto reader = JpegRowReader::Open(source, false);
    if (!reader) return std::nullopt;
    // The minimums are the upright picture's; the decoder scales the stored one.
    const PictureSize storedMinimum = UprightSize({minWidth, minHeight}, reader->orientation());
    // The scale comes first, since Start fixes the output size.
    if (!reader->ScaleToCover(storedMinimum.width, storedMinimum.height) || !reader->Start()) {
      return std::nullopt;
    }
    return reader->ReadPicture();
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<Raster> DecodeJpeg(std::span<const std::uint8_t> bytes, int minWidth, int minHeight) {
  ByteSource source(bytes);
  return DecodeJpeg(source, minWidth, minHeight);
}

std::optional<PictureSize> ReadJpegSize(ByteSource& source) {
  const auto reader = JpegRowReader::Open(source, false);
  if (!reader) return std::nullopt;
  // Open has already had the library work out the full output size, so Start is not needed.
  return UprightSize({reader->outputWidth(), reader->outputHeight()}, reader->orientation());
}

std::optional<PictureSize> ReadJpegSize(std::span<const std::uint8_t> bytes) {
  ByteSource source(bytes);
  return ReadJpegSize(source);
}

}  // namespace bj::imaging

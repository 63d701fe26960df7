#include "imaging/jpeg/jpeg_reader.h"

#include <cstddef>
#include <new>

#include "imaging/core/orientation.h"
#include "imaging/jpeg/jpeg_row_reader.h"

namespace bj::imaging {

int JpegScaleNumerator(int width, int height, int minWidth, int minHeight) {
  if (minWidth <= 0 && minHeight <= 0) return 8;
  for (int numerator = 1; numerator < 8; ++numerator) {
    // libjpeg's own rounding of a scaled size: up.
    const std::int64_t scaledWidth = (std::int64_t{width} * numerator + 7) / 8;
    const std::int64_t scaledHeight = (std::int64_t{height} * numerator + 7) / 8;
    if (scaledWidth >= minWidth && scaledHeight >= minHeight) return numerator;
  }
  return 8;
}

std::optional<Raster> DecodeJpeg(ByteSource& source, int minWidth, int minHeight) {
  try {
    const auto reader = JpegRowReader::Open(source, false);
    if (!reader) return std::nullopt;
    // The minimums are the upright picture's; the decoder scales the stored one.
    const PictureSize storedMinimum = UprightSize({minWidth, minHeight}, reader->orientation());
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
  return UprightSize({reader->outputWidth(), reader->outputHeight()}, reader->orientation());
}

std::optional<PictureSize> ReadJpegSize(std::span<const std::uint8_t> bytes) {
  ByteSource source(bytes);
  return ReadJpegSize(source);
}

}  // namespace bj::imaging

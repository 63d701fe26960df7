// Arbitrary bytes through the picture loader and each of its readers, then onto a
// small surface and back. Beyond crashes, it checks the promise the size queries rest
// on: a picture that decodes has the size they answer, and only a JPEG (sized by its
// header alone) may have a size without decoding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "imaging/core/byte_source.h"
#include "imaging/draw/picture.h"
#include "imaging/draw/surface.h"
#include "imaging/formats/bmp_reader.h"
#include "imaging/formats/gif_reader.h"
#include "imaging/formats/icon_reader.h"
#include "imaging/formats/pcx_reader.h"
#include "imaging/formats/picture_readers.h"
#include "imaging/formats/png_reader.h"
#include "imaging/jpeg/jpeg_reader.h"

using namespace bj::imaging;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);

  ByteSource source(bytes);
  const PictureProbe probe = ProbePicture(source);
  const auto decoded = DecodePicture(bytes);
  const PictureReader* reader = FindPictureReader(bytes);
  const bool jpeg = reader != nullptr && reader->format == PictureFormat::kJpeg;
  // Only a size read from the header alone may stand for a picture that does not decode.
  if (decoded && !probe.size) std::abort();
  if (!decoded && probe.size && !reader->sizeFromHeader) std::abort();
  if (decoded && (decoded->width != probe.size->width || decoded->height != probe.size->height))
    std::abort();
  if (jpeg) {
    const bool scaled = DecodeJpeg(bytes, 3, 3).has_value();
    if (scaled != decoded.has_value()) std::abort();
  }

  DecodeBmp(bytes);
  DecodeIconDib(bytes);
  DecodeJpeg(bytes);
  ReadJpegSize(bytes);
  DecodePng(bytes, PngUse::AsShown);
  DecodePng(bytes, PngUse::KeepAlpha);
  DecodeGif(bytes);
  DecodeIcon(bytes);
  DecodePcx(bytes);

  const PictureHandle picture = LoadPictureFromBytes(bytes);
  Surface surface(0xFF808080);
  surface.SetSurfaceSize(17, 11);
  surface.DrawPicture(picture.get(), -3, 2, 23, 7);
  surface.ReadBackBitmap(-50, 0);
  return 0;
}

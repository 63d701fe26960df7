/*
 * Matches a picture's leading bytes against known signatures and hands the data to the reader of
 * the format found. Both decoding and size queries start from that recognition. A source is first
 * judged by what Peek shows: a JPEG goes to its reader as a source, while other data is fetched
 * whole with Rest and then decoded from memory. Failure at any stage comes back as an empty
 * optional.
 */
#include "imaging/picture_loader.h"

#include "imaging/bmp_reader.h"
#include "imaging/gif_reader.h"
#include "imaging/heif_reader.h"
#include "imaging/icon_reader.h"
#include "imaging/pcx_reader.h"
#include "imaging/png_reader.h"
#include "imaging/tiff_reader.h"
#include "imaging/webp_reader.h"

namespace bj::imaging {

PictureFormat RecognisePicture(std::span<const std::uint8_t> bytes) {
  // The signature tests below index as far as b[5] without further length checks, so they rely on
  // this one.
  if (bytes.size() < 8) return PictureFormat::None;
  const std::uint8_t* b = bytes.data();
  if (b[0] == 'B' && b[1] == 'M') return PictureFormat::Bmp;
  if (b[0] == 0xFF && b[1] == 0xD8) return PictureFormat::Jpeg;
  if (b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return PictureFormat::Png;
  // Low byte first: bytes 3 and 1 give 3 + 256 = 259. A count of zero matches neither icon nor
  // cursor and falls through to the later tests.
  const int imageCount = b[4] | (b[5] << 8);
  if (b[0] == 0 && b[1] == 0 && b[2] == 1 && b[3] == 0 && imageCount >= 1)
    return PictureFormat::Icon;
  if (b[0] == 0 && b[1] == 0 && b[2] == 2 && b[3] == 0 && imageCount >= 1)
    return PictureFormat::Cursor;
  if (b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8' && (b[4] == '7' || b[4] == '9') &&
      b[5] == 'a') {
    return PictureFormat::Gif;
  }
  // The fourth byte, bits per pixel, separates the two PCX kinds: 8 is taken with any version up
  // to 5, 1 only with version 3.
  if (b[0] == 0x0A && b[1] <= 5 && b[2] == 0x01 && b[3] == 0x08) return PictureFormat::Pcx8;
  if (b[0] == 0x0A && b[1] == 0x03 && b[2] == 0x01 && b[3] == 0x01) return PictureFormat::Pcx1;
  // Classic TIFF (42) and BigTIFF (43), either byte order.
  if ((b[0] == 'I' && b[1] == 'I' && (b[2] == 42 || b[2] == 43) && b[3] == 0) ||
      (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && (b[3] == 42 || b[3] == 43))) {
    return PictureFormat::Tiff;
  }
  if (IsHeif(bytes)) return PictureFormat::Heif;
  if (IsWebp(bytes)) return PictureFormat::Webp;
  return PictureFormat::None;
}

std::optional<Raster> DecodePicture(std::span<const std::uint8_t> bytes, int minWidth,
                                    int minHeight) {
  switch (RecognisePicture(bytes)) {
    case PictureFormat::Bmp:
      return DecodeBmp(bytes);
    case PictureFormat::Jpeg:
      return DecodeJpeg(bytes, minWidth, minHeight);
    case PictureFormat::Png:
      return DecodePng(bytes, PngUse::Display);
    case PictureFormat::Icon:
    case PictureFormat::Cursor:
      return DecodeIcon(bytes);
    case PictureFormat::Gif:
      return DecodeGif(bytes);
    case PictureFormat::Pcx8:
    case PictureFormat::Pcx1:
      return DecodePcx(bytes);
    case PictureFormat::Tiff:
      return DecodeTiff(bytes);
    case PictureFormat::Heif:
      return DecodeHeif(bytes);
    case PictureFormat::Webp:
      return DecodeWebp(bytes);
    case PictureFormat::None:
      break;
  }
  return std::nullopt;
}

std::optional<Raster> DecodePicture(ByteSource& source, int minWidth, int minHeight) {
  if (RecognisePicture(source.Peek()) == PictureFormat::Jpeg) {
    return DecodeJpeg(source, minWidth, minHeight);
  }
  const auto bytes = source.Rest();
  if (!bytes) return std::nullopt;
  // The format is recognised again here, now from the whole data; the minimum size has no effect
  // unless that finds a JPEG.
  return DecodePicture(*bytes, minWidth, minHeight);
}

PictureProbe ProbePicture(ByteSource& source) {
  PictureProbe probe;
  const PictureFormat format = RecognisePicture(source.Peek());
  if (format == PictureFormat::Jpeg) {
    probe.size = ReadJpegSize(source);
    return probe;
  }
  if (format == PictureFormat::Tiff || format == PictureFormat::Heif ||
      format == PictureFormat::Webp) {
    const auto bytes = source.Rest();
    // Both fields stay empty, which tells the caller that no size was learnt.
    if (!bytes) return probe;
    probe.size = format == PictureFormat::Tiff   ? ReadTiffSize(*bytes)
                 : format == PictureFormat::Heif ? ReadHeifSize(*bytes)
                                                 : ReadWebpSize(*bytes);
    return probe;
  }
  // No minimum is passed, so the raster has the picture's own size. An unrecognised format also
  // ends up here and leaves both fields empty.
  probe.decoded = DecodePicture(source);
  if (probe.decoded) probe.size = PictureSize{probe.decoded->width, probe.decoded->height};
  return probe;
}

}  // namespace bj::imaging

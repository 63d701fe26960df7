#include "imaging/formats/picture_readers.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "imaging/core/alpha_blend.h"
#include "imaging/formats/bmp_reader.h"
#include "imaging/formats/gif_reader.h"
#include "imaging/formats/heif_reader.h"
#include "imaging/formats/icon_reader.h"
#include "imaging/formats/pcx_reader.h"
#include "imaging/formats/png_reader.h"
#include "imaging/formats/tiff_reader.h"
#include "imaging/formats/webp_reader.h"
#include "imaging/jpeg/jpeg_reader.h"
#include "imaging/jpeg/jpeg_row_reader.h"
#include "imaging/metadata/photo_info_reader.h"

namespace bj::imaging {

namespace {

using ByteSpan = std::span<const std::uint8_t>;

bool StartsWith(ByteSpan bytes, std::initializer_list<std::uint8_t> prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// The whole file of a reader that reads its file whole: a source over memory gives its
// bytes without a copy.
std::optional<ByteSpan> Whole(ByteSource& file) { return file.Rest(); }

// A claimed size beyond what the request or the program allows is refused before
// anything is decoded or allocated: a few bytes claiming a huge picture cost nothing.
bool Allowed(const std::optional<PictureSize>& claimed, const DecodeRequest& request,
             DecodeFailure& failure) {
  if (!claimed) return true;
  const bool tooLarge =
      !WithinPixelLimit(claimed->width, claimed->height) ||
      (request.maxSide > 0 && std::max(claimed->width, claimed->height) > request.maxSide);
  if (tooLarge) failure = DecodeFailure::kTooLarge;
  return !tooLarge;
}

// The header size and decoding of a reader of whole files, from its functions on bytes.
template <std::optional<PictureSize> (*kSize)(ByteSpan)>
std::optional<PictureSize> SizeOfWhole(ByteSource& file) {
  const auto bytes = Whole(file);
  return bytes ? kSize(*bytes) : std::nullopt;
}

template <std::optional<PictureSize> (*kSize)(ByteSpan), typename Decode>
std::optional<Raster> DecodeWhole(ByteSource& file, const DecodeRequest& request,
                                  DecodeFailure& failure, Decode decode) {
  failure = DecodeFailure::kNotReadable;
  const auto bytes = Whole(file);
  if (!bytes || !Allowed(kSize(*bytes), request, failure)) return std::nullopt;
  return decode(*bytes, failure);
}

// The photo information of the formats after JPEG: their pixels always come converted
// to sRGB, so a profile never travels with them.
template <PhotoSegments (*kRead)(ByteSpan)>
SourcePhotoInfo PhotoInfoOfWhole(ByteSource& file) {
  const auto bytes = Whole(file);
  return {bytes ? kRead(*bytes) : PhotoSegments{}, true};
}

SourcePhotoInfo NoPhotoInfo(ByteSource& /*file*/) { return {}; }

// A decoder that tells only whether the data it met was damaged.
template <std::optional<Raster> (*kDecode)(ByteSpan, bool*)>
std::optional<Raster> DecodeTellingDamage(ByteSpan bytes, DecodeFailure& failure) {
  bool damaged = false;
  auto raster = kDecode(bytes, &damaged);
  if (damaged) failure = DecodeFailure::kDamaged;
  return raster;
}

// A decoder that tells nothing of why it failed.
template <std::optional<Raster> (*kDecode)(ByteSpan)>
std::optional<Raster> DecodeTellingNothing(ByteSpan bytes, DecodeFailure& /*failure*/) {
  return kDecode(bytes);
}

// --- BMP: "BM" files, and "BA" bitmap arrays (their first bitmap).

bool RecognisesBmp(ByteSpan head) {
  return StartsWith(head, {'B', 'M'}) || StartsWith(head, {'B', 'A'});
}

std::optional<Raster> DecodeBmpFile(ByteSource& file, const DecodeRequest& request,
                                    DecodeFailure& failure) {
  return DecodeWhole<ReadBmpSize>(file, request, failure, DecodeTellingNothing<DecodeBmp>);
}

// --- JPEG: read a piece at a time, and decoded at the smallest DCT scale that serves.

bool RecognisesJpeg(ByteSpan head) { return StartsWith(head, {0xFF, 0xD8}); }

std::optional<PictureSize> ReadJpegFileSize(ByteSource& file) { return ReadJpegSize(file); }

std::optional<Raster> DecodeJpegFile(ByteSource& file, const DecodeRequest& request,
                                     DecodeFailure& failure) {
  failure = DecodeFailure::kNotReadable;
  auto raster = DecodeJpeg(file, request.minWidth, request.minHeight);
  if (raster && request.maxSide > 0 && request.minWidth <= 0 && request.minHeight <= 0 &&
      !Allowed(PictureSize{raster->width, raster->height}, request, failure)) {
    return std::nullopt;
  }
  return raster;
}

SourcePhotoInfo ReadJpegPhotoInfo(ByteSource& file) {
  const auto reader = JpegRowReader::Open(file, false);
  if (!reader) return {};
  return {reader->segments(), reader->ConvertsColours()};
}

// --- PNG: its colours from its iCCP profile, else its gAMA and cHRM; its photo
// information from its eXIf and iTXt chunks.

bool RecognisesPng(ByteSpan head) {
  return StartsWith(head, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});
}

std::optional<Raster> DecodePngPicture(ByteSpan bytes, bool* damaged) {
  return DecodePng(bytes, PngUse::AsShown, damaged);
}

std::optional<Raster> DecodePngFile(ByteSource& file, const DecodeRequest& request,
                                    DecodeFailure& failure) {
  return DecodeWhole<ReadPngSize>(file, request, failure, DecodeTellingDamage<DecodePngPicture>);
}

// --- Icons and cursors: the largest of their images, with its mask.

bool RecognisesIcon(ByteSpan head) {
  const int imageCount = head[4] | (head[5] << 8);
  return (StartsWith(head, {0, 0, 1, 0}) || StartsWith(head, {0, 0, 2, 0})) && imageCount >= 1;
}

std::optional<Raster> DecodeIconFile(ByteSource& file, const DecodeRequest& /*request*/,
                                     DecodeFailure& failure) {
  failure = DecodeFailure::kNotReadable;
  const auto bytes = Whole(file);
  return bytes ? DecodeIcon(*bytes) : std::nullopt;
}

// --- GIF: the first frame on its logical screen.

bool RecognisesGif(ByteSpan head) {
  return StartsWith(head, {'G', 'I', 'F', '8', '7', 'a'}) ||
         StartsWith(head, {'G', 'I', 'F', '8', '9', 'a'});
}

std::optional<Raster> DecodeGifFile(ByteSource& file, const DecodeRequest& request,
                                    DecodeFailure& failure) {
  return DecodeWhole<ReadGifSize>(file, request, failure, DecodeTellingNothing<DecodeGif>);
}

// --- PCX: 8 bits per plane (a palette, or three planes of RGB) and 1 bit per plane.

bool RecognisesPcx(ByteSpan head) {
  return (head[0] == 0x0A && head[1] <= 5 && head[2] == 0x01 && head[3] == 0x08) ||
         StartsWith(head, {0x0A, 0x03, 0x01, 0x01});
}

std::optional<Raster> DecodePcxFile(ByteSource& file, const DecodeRequest& request,
                                    DecodeFailure& failure) {
  return DecodeWhole<ReadPcxSize>(file, request, failure, DecodeTellingNothing<DecodePcx>);
}

// --- TIFF, classic (42) and BigTIFF (43), either byte order: upright by its orientation
// tag, its colours through its ICC profile; its photo information from its Exif IFD,
// XMP and IPTC tags.

bool RecognisesTiff(ByteSpan head) {
  return (StartsWith(head, {'I', 'I'}) && (head[2] == 42 || head[2] == 43) && head[3] == 0) ||
         (StartsWith(head, {'M', 'M'}) && head[2] == 0 && (head[3] == 42 || head[3] == 43));
}

std::optional<Raster> DecodeTiffFile(ByteSource& file, const DecodeRequest& request,
                                     DecodeFailure& failure) {
  return DecodeWhole<ReadTiffSize>(file, request, failure, DecodeTellingDamage<DecodeTiff>);
}

// --- HEIF (HEIC, AVIF): libheif's turn, mirror and crop, its colours through its profile
// or nclx box. WebP: the first frame on its canvas, upright by its Exif Orientation, its
// colours through its ICC profile. Both decoders refuse a picture beyond the pixel limit
// themselves, from the boxes or chunks they read anyway, so the request's longest side
// is checked on what they give.

template <std::optional<Raster> (*kDecode)(ByteSpan, DecodeFailure*)>
std::optional<Raster> DecodeCheckingSides(ByteSource& file, const DecodeRequest& request,
                                          DecodeFailure& failure) {
  failure = DecodeFailure::kNotReadable;
  const auto bytes = Whole(file);
  if (!bytes) return std::nullopt;
  auto raster = kDecode(*bytes, &failure);
  if (raster && !Allowed(PictureSize{raster->width, raster->height}, request, failure)) {
    return std::nullopt;
  }
  return raster;
}

// In the order the formats are tried; no two recognise the same first bytes.
constexpr std::array kReaders{
    PictureReader{PictureFormat::kBmp, RecognisesBmp, SizeOfWhole<ReadBmpSize>, false,
                  DecodeBmpFile, NoPhotoInfo},
    PictureReader{PictureFormat::kJpeg, RecognisesJpeg, ReadJpegFileSize, true, DecodeJpegFile,
                  ReadJpegPhotoInfo},
    PictureReader{PictureFormat::kPng, RecognisesPng, SizeOfWhole<ReadPngSize>, false,
                  DecodePngFile, PhotoInfoOfWhole<ReadFilePhotoInfo>},
    PictureReader{PictureFormat::kIcon, RecognisesIcon, nullptr, false, DecodeIconFile,
                  NoPhotoInfo},
    PictureReader{PictureFormat::kGif, RecognisesGif, SizeOfWhole<ReadGifSize>, false,
                  DecodeGifFile, NoPhotoInfo},
    PictureReader{PictureFormat::kPcx, RecognisesPcx, SizeOfWhole<ReadPcxSize>, false,
                  DecodePcxFile, NoPhotoInfo},
    PictureReader{PictureFormat::kTiff, RecognisesTiff, SizeOfWhole<ReadTiffSize>, true,
                  DecodeTiffFile, PhotoInfoOfWhole<ReadFilePhotoInfo>},
    PictureReader{PictureFormat::kHeif, IsHeif, SizeOfWhole<ReadHeifSize>, true,
                  DecodeCheckingSides<DecodeHeif>, PhotoInfoOfWhole<ReadHeifPhotoInfo>},
    PictureReader{PictureFormat::kWebp, IsWebp, SizeOfWhole<ReadWebpSize>, true,
                  DecodeCheckingSides<DecodeWebp>, PhotoInfoOfWhole<ReadWebpPhotoInfo>},
};

}  // namespace

const PictureReader* FindPictureReader(std::span<const std::uint8_t> head) {
  if (head.size() < 8) return nullptr;
  for (const PictureReader& reader : kReaders) {
    if (reader.recognises(head)) return &reader;
  }
  return nullptr;
}

std::optional<Raster> DecodePicture(ByteSource& source, const DecodeRequest& request,
                                    DecodeFailure* failure) {
  DecodeFailure ignored{};
  DecodeFailure& why = failure != nullptr ? *failure : ignored;
  why = DecodeFailure::kNotReadable;
  const PictureReader* reader = FindPictureReader(source.Peek());
  return reader != nullptr ? reader->decode(source, request, why) : std::nullopt;
}

std::optional<Raster> DecodePicture(std::span<const std::uint8_t> bytes,
                                    const DecodeRequest& request, DecodeFailure* failure) {
  ByteSource source(bytes);
  return DecodePicture(source, request, failure);
}

PictureProbe ProbePicture(ByteSource& source) {
  PictureProbe probe;
  const PictureReader* reader = FindPictureReader(source.Peek());
  if (reader == nullptr) return probe;
  if (reader->sizeFromHeader) {
    probe.size = reader->readSize(source);
    return probe;
  }
  DecodeFailure failure{};
  probe.decoded = reader->decode(source, {}, failure);
  if (probe.decoded) probe.size = PictureSize{probe.decoded->width, probe.decoded->height};
  return probe;
}

std::optional<SourcePhotoInfo> ReadPhotoInfo(ByteSource& source) {
  const PictureReader* reader = FindPictureReader(source.Peek());
  if (reader == nullptr) return std::nullopt;
  return reader->readPhotoInfo(source);
}

}  // namespace bj::imaging

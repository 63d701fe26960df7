#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <utility>

#include "imaging/alpha_blend.h"
#include "imaging/bmp_reader.h"
#include "imaging/byte_source.h"
#include "imaging/convert.h"
#include "imaging/gif_reader.h"
#include "imaging/heif_reader.h"
#include "imaging/jpeg_row_reader.h"
#include "imaging/jpeg_writer.h"
#include "imaging/lossless_jpeg.h"
#include "imaging/orientation.h"
#include "imaging/pcx_reader.h"
#include "imaging/png_reader.h"
#include "imaging/tiff_reader.h"
#include "imaging/webp_reader.h"
#include "platform/file.h"
#include "platform/input_file.h"
#include "platform/replacement_file.h"
#include "platform/system_paths.h"

namespace bj::imaging {

namespace {

using ByteSpan = std::span<const std::uint8_t>;

// The output refused a piece: only the caller knows what that means (a file's error,
// or memory running out).
constexpr std::int32_t kOutputRefused = std::numeric_limits<std::int32_t>::min();

bool ValidSettings(std::int32_t quality, std::int32_t smoothing) {
  return quality >= 1 && quality <= 100 && smoothing >= 0 && smoothing <= 100;
}

bool StartsWith(ByteSpan bytes, std::initializer_list<std::uint8_t> prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// The PCX files the conversion takes: a palette picture (8 bits in all) or three
// colour planes (24), at least 2 pixels each way. The 1-bit files the picture loader
// shows are not among them.
bool IsConvertiblePcx(ByteSpan bytes) {
  if (bytes.size() < 128 || bytes[0] != 0x0A) return false;
  const auto word = [&](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
  const int width = word(8) - word(4) + 1;
  const int height = word(10) - word(6) + 1;
  const int bitsPerPixel = bytes[3] * bytes[65];
  return width != 1 && height != 1 && (bitsPerPixel == 8 || bitsPerPixel == 24);
}

bool IsGif(ByteSpan bytes) {
  return StartsWith(bytes, {'G', 'I', 'F', '8', '7', 'a'}) ||
         StartsWith(bytes, {'G', 'I', 'F', '8', '9', 'a'});
}

// A picture the program holds, and a JPEG can be as large: at most 65500 pixels a side.
bool Encodable(std::int64_t width, std::int64_t height) {
  return WithinPixelLimit(width, height) && width <= JPEG_MAX_DIMENSION &&
         height <= JPEG_MAX_DIMENSION;
}

// The readers after JPEG, in their order. Each takes the files whose first bytes are
// its own; a file that a reader takes but cannot decode is not offered to the next,
// and no later reader could take it anyway: their first bytes differ. `failure` tells
// why there is no picture.
std::optional<Raster> DecodeOtherFormat(ByteSpan bytes, DecodeFailure& failure) {
  failure = DecodeFailure::kNotReadable;
  if (IsHeif(bytes)) return DecodeHeif(bytes, &failure);
  if (IsWebp(bytes)) return DecodeWebp(bytes, &failure);
  // The size its header claims is checked before anything is decoded or allocated: the
  // picture is encoded as it is, so one larger than a JPEG holds is refused at once.
  const auto encodable = [&failure](const std::optional<PictureSize>& claimed) {
    if (claimed && !Encodable(claimed->width, claimed->height)) failure = DecodeFailure::kTooLarge;
    return failure != DecodeFailure::kTooLarge;
  };
  bool damaged = false;
  std::optional<Raster> raster;
  if (StartsWith(bytes, {'B', 'M'}) || StartsWith(bytes, {'B', 'A'})) {
    if (encodable(ReadBmpSize(bytes))) raster = DecodeBmp(bytes);
  } else if (StartsWith(bytes, {'I', 'I'}) || StartsWith(bytes, {'M', 'M'})) {
    if (encodable(ReadTiffSize(bytes))) raster = DecodeTiff(bytes, &damaged);
  } else if (StartsWith(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) {
    if (encodable(ReadPngSize(bytes))) raster = DecodePng(bytes, PngUse::Conversion, &damaged);
  } else if (IsConvertiblePcx(bytes)) {
    if (encodable(ReadPcxSize(bytes))) raster = DecodePcx(bytes);
  } else if (IsGif(bytes)) {
    // Its transparent colour, as the picture loader shows it: white.
    if (encodable(ReadGifSize(bytes))) raster = DecodeGif(bytes);
    if (raster) FlattenOntoWhite(*raster);
  }
  if (damaged) failure = DecodeFailure::kDamaged;
  return raster;
}

// The photo information a HEIF or WebP carries, as a JPEG would hold it; none for the
// other formats after JPEG.
PhotoSegments OtherFormatPhotoInfo(ByteSpan bytes) {
  if (IsHeif(bytes)) return ReadHeifPhotoInfo(bytes);
  if (IsWebp(bytes)) return ReadWebpPhotoInfo(bytes);
  return {};
}

std::int32_t CodeOf(DecodeFailure failure) {
  switch (failure) {
    case DecodeFailure::kDamaged:
      return kConvertDamaged;
    case DecodeFailure::kTooLarge:
      return kConvertTooLarge;
    case DecodeFailure::kNotReadable:
      break;
  }
  return kConvertUnsupported;
}

// One row in the encoder's form: grey copied to all three channels, or colour weighted
// to grey as the library itself would.
void ConvertRow(const std::uint8_t* from, int fromChannels, std::uint8_t* to, int toChannels,
                int width) {
  for (int x = 0; x < width; ++x, from += fromChannels, to += toChannels) {
    if (fromChannels == 1) {
      std::memset(to, from[0], static_cast<std::size_t>(toChannels));
    } else if (toChannels == 3) {
      std::memcpy(to, from, 3);
    } else {
      to[0] = static_cast<std::uint8_t>(
          (19595 * from[0] + 38470 * from[1] + 7471 * from[2] + 32768) >> 16);
    }
  }
}

// Hands the encoder the source's rows, converted only when its form differs.
class RowFeed final : public JpegRowSource {
 public:
  RowFeed(std::function<const std::uint8_t*()> next, int width, int channels, bool grey)
      : next_(std::move(next)), width_(width), channels_(channels), outChannels_(grey ? 1 : 3) {
    if (channels_ != outChannels_) {
      buffer_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(width) * 3]);
    }
  }

  bool ready() const { return channels_ == outChannels_ || buffer_ != nullptr; }

  const std::uint8_t* NextRow() override {
    const std::uint8_t* row = next_();
    if (row == nullptr || channels_ == outChannels_) return row;
    ConvertRow(row, channels_, buffer_.get(), outChannels_, width_);
    return buffer_.get();
  }

 private:
  std::function<const std::uint8_t*()> next_;
  int width_;
  int channels_;
  int outChannels_;
  std::unique_ptr<std::uint8_t[]> buffer_;
};

// The result code of an encoding; a source that gives out is a picture that cannot be
// decoded.
std::int32_t Encode(int width, int height, int channels, std::function<const std::uint8_t*()> next,
                    const JpegSettings& settings, JpegOutput& output) {
  RowFeed feed(std::move(next), width, channels, settings.grey);
  if (!feed.ready()) return kConvertUnsupported;
  switch (WriteJpeg(width, height, settings, feed, output)) {
    case JpegWriteStatus::kWritten:
      return kConvertOk;
    case JpegWriteStatus::kSourceFailed:
      return kConvertUnsupported;
    case JpegWriteStatus::kOutputFailed:
      return kOutputRefused;
    case JpegWriteStatus::kEncodeFailed:
      break;
  }
  return kConvertEncodeError;
}

// Huffman coding spends at least one bit on every 8 x 8 block of a scan, so no whole
// file holds more than 512 pixels per byte. A file whose few bytes claim a picture
// hundreds of times larger is refused: it would cost the worker a gigabyte and half a
// minute before its missing data came to light. Arithmetic coding has no such floor.
bool PlausibleJpegSize(const JpegRowReader& reader, std::int64_t fileSize) {
  const auto pixels =
      static_cast<std::uint64_t>(reader.width()) * static_cast<std::uint64_t>(reader.height());
  return reader.arithmeticCoded() ||
         pixels <= std::uint64_t{512} * static_cast<std::uint64_t>(fileSize);
}

std::int32_t EncodeFromRaster(const Raster& raster, const JpegSettings& settings,
                              JpegOutput& output) {
  if (!Encodable(raster.width, raster.height)) return kConvertTooLarge;
  const std::size_t rowBytes =
      static_cast<std::size_t>(raster.width) * static_cast<std::size_t>(raster.channels);
  const std::uint8_t* row = raster.pixels.data();
  return Encode(
      raster.width, raster.height, raster.channels,
      [&row, rowBytes] { return std::exchange(row, row + rowBytes); }, settings, output);
}

// What a conversion learns of a JPEG source before encoding it, for keeping the source's
// own picture instead (see convert.h).
struct JpegKeeping {
  // Its picture as stored shows what the conversion would, once upright.
  bool keepable = false;
  Orientation orientation = Orientation::kUpright;
  // The photo information an output carries, when it is kept.
  PhotoSegments segments;
  // About the size of its kept form: the file without the photo information it carries.
  std::int64_t pictureBytes = 0;

  // Whether a conversion of `convertedBytes` may be larger than the kept form, which is
  // then worth making. Kept, the picture's Huffman tables are made for it, which often
  // saves a few per cent of a file whose encoder did not.
  bool MayBeSmaller(std::int64_t convertedBytes) const {
    return keepable && convertedBytes > pictureBytes - pictureBytes / 8;
  }
};

std::int64_t BytesOf(const PhotoSegments& segments) {
  std::int64_t bytes = static_cast<std::int64_t>(segments.exif.size() + segments.xmp.size() +
                                                 segments.icc.size());
  for (const Bytes& iptc : segments.iptc) bytes += static_cast<std::int64_t>(iptc.size());
  return bytes;
}

// The source is to be kept without encoding it: the caller writes its picture.
constexpr std::int32_t kKeepWanted = std::numeric_limits<std::int32_t>::min() + 1;

// Decoding and encoding go row by row, as the file is read: neither the file nor the
// decoded picture is ever in memory whole. A picture stored on its side or upside down
// cannot be given to the encoder top row first before its last stored row is decoded: it
// is decoded whole as stored, then handed to the encoder upright, row by row. The first
// sign of missing or corrupt data ends the conversion. A source already at the quality
// is not decoded at all when the options keep it: the result is kKeepWanted.
std::int32_t EncodeFromJpeg(ByteSource& source, JpegSettings settings,
                            const ConvertOptions& options, JpegOutput& output,
                            JpegKeeping& keeping) {
  bool tooLarge = false;
  const auto reader = JpegRowReader::Open(source, true, &tooLarge);
  if (!reader) {
    if (source.readFailed()) return kConvertUnreadable;
    return tooLarge ? kConvertTooLarge : kConvertUnsupported;
  }
  // The encoder's second pass keeps about as much as the colour raster would take.
  if (!Encodable(reader->width(), reader->height())) return kConvertTooLarge;
  if (!PlausibleJpegSize(*reader, source.size())) return kConvertUnsupported;
  keeping.orientation = reader->orientation();
  keeping.pictureBytes = source.size() - BytesOf(reader->segments());
  keeping.keepable = !reader->ConvertsColours() && (!settings.grey || reader->channels() == 1);
  if (options.keepMetadata) {
    const bool turned = SwapsSides(reader->orientation());
    keeping.segments =
        SegmentsForOutput(reader->segments(), {turned ? reader->height() : reader->width(),
                                               turned ? reader->width() : reader->height(),
                                               reader->ConvertsColours()});
    settings.photoInfo = &keeping.segments;
  }
  if (options.keepAtQuality && keeping.keepable) {
    // Quantised at least as coarsely as the output would be.
    const int quality = reader->EstimatedQuality();
    if (quality > 0 && quality <= settings.quality) return kKeepWanted;
  }
  const auto decodeFailure = [&]() -> std::int32_t {
    if (source.readFailed()) return kConvertUnreadable;
    return reader->damaged() ? kConvertDamaged : kConvertUnsupported;
  };
  if (!reader->Start()) return decodeFailure();
  if (reader->orientation() != Orientation::kUpright) {
    auto upright = UprightRows::Make(reader->outputWidth(), reader->outputHeight(),
                                     reader->channels(), reader->orientation());
    if (!upright || !reader->ReadInto(*upright)) return decodeFailure();
    return Encode(
        upright->width(), upright->height(), reader->channels(),
        [&upright] { return upright->Next(); }, settings, output);
  }
  const std::int32_t code = Encode(
      reader->width(), reader->height(), reader->channels(),
      [&reader] { return reader->NextRow(); }, settings, output);
  return code == kConvertUnsupported ? decodeFailure() : code;
}

bool IsJpeg(ByteSource& source) { return StartsWith(source.Peek(), {0xFF, 0xD8}); }

// The whole conversion of a source, whatever it is read from and written to.
std::int32_t ConvertSource(ByteSource& source, const JpegSettings& settings,
                           const ConvertOptions& options, JpegOutput& output,
                           JpegKeeping& keeping) {
  if (IsJpeg(source)) return EncodeFromJpeg(source, settings, options, output, keeping);
  const auto bytes = source.Rest();
  if (!bytes) return source.readFailed() ? kConvertUnreadable : kConvertUnsupported;
  DecodeFailure failure{};
  const auto raster = DecodeOtherFormat(*bytes, failure);
  PhotoSegments photoInfo;
  if (raster && options.keepMetadata) {
    // The pixels are sRGB now, whatever the source's profile said.
    photoInfo =
        SegmentsForOutput(OtherFormatPhotoInfo(*bytes), {raster->width, raster->height, true});
  }
  source.DropRest();  // the encoder's memory may need the room
  if (!raster) return CodeOf(failure);
  JpegSettings withInfo = settings;
  if (!photoInfo.empty()) withInfo.photoInfo = &photoInfo;
  return EncodeFromRaster(*raster, withInfo, output);
}

// The target file, made only when the encoder hands over its first piece: a source
// that turns out to be no picture, or a damaged one, never touches the save folder.
class TargetFile final : public JpegOutput {
 public:
  TargetFile(std::string_view path, const std::optional<FileTimes>& times)
      : path_(path), times_(times) {}

  bool Write(std::span<const std::uint8_t> piece) override {
    written_ += static_cast<std::int64_t>(piece.size());
    return Opened().Write(piece);
  }

  // How many bytes were handed over.
  std::int64_t written() const { return written_; }

  // The result code of the conversion that wrote here: with success, the target is
  // replaced now, whole; otherwise it stays as it was.
  std::int32_t Finish(std::int32_t code) {
    if (code == kOutputRefused) return FailureOf(Opened().error());
    if (code != kConvertOk) return code;
    if (Opened().Commit()) return kConvertOk;
    return FailureOf(file_->error());
  }

 private:
  ReplacementFile& Opened() {
    if (!file_) {
      file_.emplace(ReplacementFile::Create(path_));
      if (times_) file_->KeepTimes(*times_);
    }
    return *file_;
  }

  static std::int32_t FailureOf(int error) {
    switch (error) {
      case ENOSPC:
      case EDQUOT:
      case EFBIG:
        return kConvertDiskFull;
      default:
        return kConvertCannotWrite;
    }
  }

  std::string_view path_;
  const std::optional<FileTimes>& times_;
  std::optional<ReplacementFile> file_;
  std::int64_t written_ = 0;
};

bool SameFile(std::string_view a, std::string_view b) {
  const auto pathA = SysPath(a);
  const auto pathB = SysPath(b);
  if (!pathA || !pathB) return false;
  const auto identity = sys::Identity(*pathA);
  return identity && identity == sys::Identity(*pathB);
}

// The source's own picture as the target (see convert.h), the result `kept` once written.
// None when it cannot be kept losslessly, or its kept form would be no smaller than
// `smallerThan` bytes: the source is then to be converted.
std::optional<std::int32_t> KeepSource(std::string_view sourcePath, std::string_view targetPath,
                                       const std::optional<FileTimes>& times,
                                       const JpegKeeping& keeping, std::int32_t kept,
                                       std::int64_t smallerThan = INT64_MAX) {
  InputFile file = InputFile::Open(sourcePath);
  if (file.status() != InputFile::Status::kOpen) return SourceOpenFailure(file.status());
  const auto bytes = file.ReadAll();
  if (!bytes) return kConvertUnreadable;
  const auto picture = LosslessJpeg(*bytes, keeping.orientation, keeping.segments);
  if (!picture || static_cast<std::int64_t>(picture->size()) >= smallerThan) return std::nullopt;
  if (*picture == *bytes && SameFile(sourcePath, targetPath)) return kept;
  TargetFile target(targetPath, times);
  const std::int32_t code = target.Finish(target.Write(*picture) ? kConvertOk : kOutputRefused);
  return code == kConvertOk ? kept : code;
}

// The photo information for the redraw of the picture at `path` to width x height: what
// its own conversion would carry, describing the redrawn size. None for a source that
// carries none.
std::optional<PhotoSegments> RedrawnPhotoInfo(std::string_view path, int width, int height) {
  InputFile file = InputFile::Open(path);
  if (file.status() != InputFile::Status::kOpen) return std::nullopt;
  ByteSource source(file);
  if (!IsJpeg(source)) {
    const auto bytes = source.Rest();
    if (!bytes) return std::nullopt;
    return SegmentsForOutput(OtherFormatPhotoInfo(*bytes), {width, height, true});
  }
  const auto reader = JpegRowReader::Open(source, false);
  if (!reader) return std::nullopt;
  return SegmentsForOutput(reader->segments(), {width, height, reader->ConvertsColours()});
}

}  // namespace

std::int32_t SourceOpenFailure(InputFile::Status status) {
  switch (status) {
    case InputFile::Status::kMissing:
      return kConvertNoSource;
    case InputFile::Status::kNotRegular:
      return kConvertUnsupported;
    default:
      return kConvertUnreadable;
  }
}

std::int32_t ConvertToJpeg(std::string_view sourcePath, std::string_view targetPath,
                           bool greyOutput, std::int32_t quality, bool optimisedCoding,
                           std::int32_t smoothing, const ConvertOptions& options) {
  if (sourcePath.empty() || targetPath.empty() || !ValidSettings(quality, smoothing)) {
    return kConvertBadParameter;
  }
  InputFile file = InputFile::Open(sourcePath);
  if (file.status() != InputFile::Status::kOpen) return SourceOpenFailure(file.status());
  const JpegSettings settings{greyOutput, quality, optimisedCoding, smoothing};
  JpegKeeping keeping;
  {
    ByteSource source(file);
    TargetFile target(targetPath, options.targetTimes);
    const std::int32_t code = ConvertSource(source, settings, options, target, keeping);
    if (code == kConvertOk && options.keepLarger && keeping.MayBeSmaller(target.written())) {
      // Kept where that is smaller; otherwise the conversion, larger as it may be.
      if (const auto kept = KeepSource(sourcePath, targetPath, options.targetTimes, keeping,
                                       kConvertKeptOriginal,
                                       target.written())) {
        return *kept;
      }
    }
    if (code != kKeepWanted) return target.Finish(code);
  }
  if (const auto kept = KeepSource(sourcePath, targetPath, options.targetTimes, keeping,
                                   kConvertAlreadyAtQuality)) {
    return *kept;
  }
  // Already at the quality, but it does not turn upright without loss.
  ConvertOptions convert = options;
  convert.keepAtQuality = false;
  return ConvertToJpeg(sourcePath, targetPath, greyOutput, quality, optimisedCoding, smoothing,
                       convert);
}

std::int32_t ConvertToJpeg(std::span<const std::uint8_t> source, Bytes& jpeg, bool greyOutput,
                           std::int32_t quality, bool optimisedCoding, std::int32_t smoothing,
                           const ConvertOptions& options) {
  jpeg.clear();
  if (!ValidSettings(quality, smoothing)) return kConvertBadParameter;
  ByteSource bytes(source);
  MemoryJpegOutput output(jpeg);
  const JpegSettings settings{greyOutput, quality, optimisedCoding, smoothing};
  JpegKeeping keeping;
  std::int32_t code = ConvertSource(bytes, settings, options, output, keeping);
  if (code == kOutputRefused) code = kConvertEncodeError;
  const bool keepLarger = code == kConvertOk && options.keepLarger &&
                          keeping.MayBeSmaller(static_cast<std::int64_t>(jpeg.size()));
  if (code == kKeepWanted || keepLarger) {
    auto kept = LosslessJpeg(source, keeping.orientation, keeping.segments);
    if (kept && (!keepLarger || kept->size() < jpeg.size())) {
      jpeg = std::move(*kept);
      return keepLarger ? kConvertKeptOriginal : kConvertAlreadyAtQuality;
    }
  }
  if (code == kKeepWanted) {
    // Already at the quality, but it does not turn upright without loss.
    ConvertOptions convert = options;
    convert.keepAtQuality = false;
    return ConvertToJpeg(source, jpeg, greyOutput, quality, optimisedCoding, smoothing, convert);
  }
  if (code != kConvertOk) jpeg.clear();
  return code;
}

std::int32_t ConvertToJpeg(const Surface& surface, std::string_view targetPath, bool greyOutput,
                           std::int32_t quality, bool optimisedCoding, std::int32_t smoothing,
                           const ConvertOptions& options, std::string_view redrawnFrom) {
  if (targetPath.empty() || !ValidSettings(quality, smoothing)) return kConvertBadParameter;
  const int width = surface.width();
  std::unique_ptr<std::uint8_t[]> rgb(new (std::nothrow)
                                          std::uint8_t[static_cast<std::size_t>(width) * 3]);
  if (!rgb) return kConvertEncodeError;
  // The surface's 0xFFRRGGBB pixels as the RGB rows a read-back BMP gives its reader.
  const std::uint32_t* pixels = surface.pixels();
  const auto next = [&]() -> const std::uint8_t* {
    std::uint8_t* out = rgb.get();
    for (int x = 0; x < width; ++x, ++pixels, out += 3) {
      out[0] = static_cast<std::uint8_t>(*pixels >> 16);
      out[1] = static_cast<std::uint8_t>(*pixels >> 8);
      out[2] = static_cast<std::uint8_t>(*pixels);
    }
    return rgb.get();
  };
  JpegSettings settings{greyOutput, quality, optimisedCoding, smoothing};
  std::optional<PhotoSegments> photoInfo;
  if (options.keepMetadata && !redrawnFrom.empty()) {
    photoInfo = RedrawnPhotoInfo(redrawnFrom, width, surface.height());
  }
  if (photoInfo) settings.photoInfo = &*photoInfo;
  TargetFile target(targetPath, options.targetTimes);
  return target.Finish(Encode(width, surface.height(), 3, next, settings, target));
}

}  // namespace bj::imaging

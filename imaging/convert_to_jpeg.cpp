#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <utility>

#include "imaging/bmp_reader.h"
#include "imaging/convert.h"
#include "imaging/jpeg_row_reader.h"
#include "imaging/jpeg_writer.h"
#include "imaging/pcx_reader.h"
#include "imaging/png_reader.h"
#include "imaging/tiff_reader.h"
#include "platform/file.h"

namespace bj::imaging {

namespace {

using ByteSpan = std::span<const std::uint8_t>;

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

// The readers after JPEG, in their order. Each takes the files whose first bytes are
// its own; a file that a reader takes but cannot decode is not offered to the next,
// and no later reader could take it anyway: their first bytes differ.
std::optional<Raster> DecodeOtherFormat(ByteSpan bytes) {
  if (StartsWith(bytes, {'B', 'M'}) || StartsWith(bytes, {'B', 'A'})) return DecodeBmp(bytes);
  if (StartsWith(bytes, {'I', 'I'}) || StartsWith(bytes, {'M', 'M'})) return DecodeTiff(bytes);
  if (StartsWith(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) {
    return DecodePng(bytes, PngUse::Conversion);
  }
  if (IsConvertiblePcx(bytes)) return DecodePcx(bytes);
  return std::nullopt;
}

// One row in the encoder's form: grey copied to all three channels, alpha dropped, or
// colour weighted to grey as the library itself would.
void ConvertRow(const std::uint8_t* from, int fromChannels, std::uint8_t* to, int toChannels,
                int width) {
  for (int x = 0; x < width; ++x, from += fromChannels, to += toChannels) {
    if (fromChannels == 1) {
      std::memset(to, from[0], static_cast<std::size_t>(toChannels));
    } else if (toChannels == 3) {
      std::memcpy(to, from, 3);
    } else {
      to[0] = static_cast<std::uint8_t>((19595 * from[0] + 38470 * from[1] + 7471 * from[2] + 32768) >> 16);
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

std::int32_t Encode(int width, int height, int channels, std::function<const std::uint8_t*()> next,
                    const JpegSettings& settings, Bytes& jpeg) {
  RowFeed feed(std::move(next), width, channels, settings.grey);
  if (!feed.ready()) return kConvertUnsupported;
  switch (WriteJpeg(width, height, settings, feed, jpeg)) {
    case JpegWriteStatus::kWritten:
      return kConvertOk;
    case JpegWriteStatus::kSourceFailed:
      return kConvertUnsupported;
    case JpegWriteStatus::kEncodeFailed:
      break;
  }
  return kConvertEncodeError;
}

// Huffman coding spends at least one bit on every 8 x 8 block of a scan, so no whole
// file holds more than 512 pixels per byte. A cut-off file is still converted the way
// the library fills it in, but not one whose few bytes claim a picture hundreds of
// times larger: that would cost the worker a gigabyte and half a minute of invented
// grey. Arithmetic coding has no such floor.
bool PlausibleJpegSize(const JpegRowReader& reader, std::size_t fileSize) {
  const auto pixels = static_cast<std::uint64_t>(reader.width()) * static_cast<std::uint64_t>(reader.height());
  return reader.arithmeticCoded() || pixels <= std::uint64_t{512} * fileSize;
}

// Decoding and encoding go row by row: the whole decoded picture is never in memory.
std::int32_t EncodeFromJpeg(ByteSpan source, const JpegSettings& settings, Bytes& jpeg) {
  const auto reader = JpegRowReader::Open(source);
  // The encoder's second pass keeps about as much as the colour raster would take.
  if (!reader || !RasterBytes(reader->width(), reader->height(), 3) ||
      !PlausibleJpegSize(*reader, source.size()) || !reader->Start()) {
    return kConvertUnsupported;
  }
  return Encode(reader->width(), reader->height(), reader->channels(),
                [&reader] { return reader->NextRow(); }, settings, jpeg);
}

std::int32_t EncodeFromRaster(const Raster& raster, const JpegSettings& settings, Bytes& jpeg) {
  const std::size_t rowBytes = static_cast<std::size_t>(raster.width) * static_cast<std::size_t>(raster.channels);
  const std::uint8_t* row = raster.pixels.data();
  return Encode(raster.width, raster.height, raster.channels,
                [&row, rowBytes] { return std::exchange(row, row + rowBytes); }, settings, jpeg);
}

}  // namespace

std::int32_t ConvertToJpeg(std::string_view sourcePath, std::string_view targetPath, bool greyOutput,
                           std::int32_t quality, bool optimisedCoding, std::int32_t smoothing) {
  if (sourcePath.empty() || targetPath.empty() || quality < 1 || quality > 100 || smoothing < 0 ||
      smoothing > 100) {
    return kConvertBadParameter;
  }
  if (!PathExists(sourcePath)) return kConvertNoSource;
  auto source = ReadFile(sourcePath);
  if (!source) return kConvertUnsupported;

  const JpegSettings settings{greyOutput, quality, optimisedCoding, smoothing};
  Bytes jpeg;
  std::int32_t result;
  if (StartsWith(*source, {0xFF, 0xD8})) {
    result = EncodeFromJpeg(*source, settings, jpeg);
  } else {
    const auto raster = DecodeOtherFormat(*source);
    source.reset();  // the encoder's memory may need the room
    result = raster ? EncodeFromRaster(*raster, settings, jpeg) : kConvertUnsupported;
  }
  if (result != kConvertOk) return result;
  // The target is replaced only now, whole: a failed conversion leaves an existing
  // target, and a source converted in place, as they were.
  return WriteFileAtomic(targetPath, jpeg) ? kConvertOk : kConvertEncodeError;
}

}  // namespace bj::imaging

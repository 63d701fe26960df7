/*
 * Sits between a source of rows and the JPEG writer, and turns the writer's status into a
 * conversion code. EncodeRows settles whether the output is grey, wraps the caller's function in a
 * RowFeed and lets WriteJpeg pull rows through it; EncodeRaster does the same for a picture in
 * memory.
 */
#include "imaging/convert/row_encoding.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "imaging/convert/conversion_codes.h"
#include "imaging/convert/convert.h"

namespace bj::imaging {

namespace {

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
      // The weights add up to 65536, so white stays 255, and 32768 rounds to the nearest value.
      // Pure red gives (19595 * 255 + 32768) >> 16 = 76.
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
      // Three bytes a pixel are enough for either output form. A failed allocation leaves the
      // buffer null, which ready() reports and which must be checked before the first row is asked
      // for.
      buffer_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(width) * 3]);
    }
  }

  bool ready() const { return channels_ == outChannels_ || buffer_ != nullptr; }

  const std::uint8_t* NextRow() override {
    const std::uint8_t* row = next_();
    // A null row has to pass through unconverted, since it tells the encoder that the source gave
    // out. A converted row lives in the shared buffer and lasts only until the next call.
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

}  // namespace

std::int32_t EncodeRows(int width, int height, int channels,
                        std::function<const std::uint8_t*()> next, JpegSettings settings,
                        JpegOutput& output) {
  // Must come before the feed is made, which takes its output channels from it. A one-channel
  // source thus passes straight through without a buffer.
  settings.grey = settings.grey || channels == 1;
  RowFeed feed(std::move(next), width, channels, settings.grey);
  if (!feed.ready()) return kConvertUnsupported;
  switch (WriteJpeg(width, height, settings, feed, output)) {
    case JpegWriteStatus::kWritten:
      return kConvertOk;
    case JpegWriteStatus::kSourceFailed:
      return kConvertUnsupported;
    case JpegWriteStatus::kOutputFailed:
      // Kept apart from an encoder error so that the caller can tell a refused write from a failed
      // encoding.
      return kOutputRefused;
    case JpegWriteStatus::kEncodeFailed:
      break;
  }
  return kConvertEncodeError;
}

std::int32_t EncodeRaster(const Raster& raster, const JpegSettings& settings, JpegOutput& output) {
  // EncodeRows does not check the size itself, so it is checked here.
  if (!Encodable(raster.width, raster.height)) return kConvertTooLarge;
  const std::size_t rowBytes =
      static_cast<std::size_t>(raster.width) * static_cast<std::size_t>(raster.channels);
  // The exchange below hands out the current row and steps to the next, so the pixels must lie top
  // row first without padding: 100 RGB pixels make steps of 300 bytes.
  const std::uint8_t* row = raster.pixels.data();
  return EncodeRows(
      raster.width, raster.height, raster.channels,
      [&row, rowBytes] { return std::exchange(row, row + rowBytes); }, settings, output);
}

}  // namespace bj::imaging

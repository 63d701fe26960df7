#include "imaging/core/orientation.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>


namespace bj::imaging {

namespace {

// Stored rows gathered before they are placed as columns: 64 rows of a 4000-pixel photo
// stay in the processor's cache while they are read across, and each upright row gets
// 192 bytes at a time, whole cache lines (a band of 16 took two and a half times as
// long, its lines written in parts and read back for each part).
constexpr int kBandRows = 64;

// Upright row y = stored row (1, 2) or its mirror (3, 4); upright x mirrored (2, 3).
bool RowsFromBottom(Orientation o) { return o == Orientation::kTurn180 || o == Orientation::kFlip; }
bool Mirrored(Orientation o) { return o == Orientation::kMirror || o == Orientation::kTurn180; }
// For 5 to 8: upright x = H - 1 - stored row (6, 7), upright y = W - 1 - stored column (7, 8).
bool RowsToTheLeft(Orientation o) {
  return o == Orientation::kTurnClockwise || o == Orientation::kTransverse;
}
bool ColumnsFromBottom(Orientation o) {
  return o == Orientation::kTransverse || o == Orientation::kTurnAnticlockwise;
}

template <int kChannels>
void CopyMirrored(const std::uint8_t* in, std::uint8_t* out, int width) {
  out += static_cast<std::size_t>(width - 1) * kChannels;
  for (int x = 0; x < width; ++x, in += kChannels, out -= kChannels) {
    std::memcpy(out, in, kChannels);
  }
}

// The band holds one byte more than its rows, so that the last pixel of its last row
// can be read as four bytes too.
constexpr std::size_t kBandSlack = 1;

// Moves one pixel whose next pixel, in the run being written, is written after it: a
// pixel of three bytes moves as four, the fourth byte soon overwritten, which is one
// load and one store instead of two of each.
template <int kChannels>
void MovePixelAhead(std::uint8_t* out, const std::uint8_t* in) {
  if constexpr (kChannels == 3) {
    std::uint32_t pixel;
    std::memcpy(&pixel, in, sizeof pixel);
    std::memcpy(out, &pixel, sizeof pixel);
  } else {
    std::memcpy(out, in, kChannels);
  }
}

// Each stored column c of the band becomes a run of `rows` pixels in upright row y(c),
// starting at upright x `firstX`: read from the band's last row up when the rows land
// to the left, so that every run is written left to right.
template <int kChannels>
void PlaceColumns(const std::uint8_t* band, int rows, int storedWidth, Raster& upright, int firstX,
                  bool rowsToTheLeft, bool columnsFromBottom) {
  const std::ptrdiff_t bandStride = static_cast<std::ptrdiff_t>(storedWidth) * kChannels;
  const std::size_t uprightStride = static_cast<std::size_t>(upright.width) * kChannels;
  std::uint8_t* pixels = upright.pixels.data() + static_cast<std::size_t>(firstX) * kChannels;
  const std::ptrdiff_t inStep = rowsToTheLeft ? -bandStride : bandStride;
  const std::uint8_t* firstRow = band + (rowsToTheLeft ? (rows - 1) * bandStride : 0);
  for (int c = 0; c < storedWidth; ++c) {
    const int y = columnsFromBottom ? storedWidth - 1 - c : c;
    std::uint8_t* out = pixels + static_cast<std::size_t>(y) * uprightStride;
    const std::uint8_t* in = firstRow + static_cast<std::size_t>(c) * kChannels;
    for (int k = 1; k < rows; ++k, in += inStep, out += kChannels) {
      MovePixelAhead<kChannels>(out, in);
    }
    std::memcpy(out, in, kChannels);  // the run's last pixel: nothing beyond it is touched
  }
}

// Calls action with the channel count as a compile-time constant, so that the copies of
// one pixel become plain moves.
template <typename Action>
void WithChannels(int channels, Action&& action) {
  switch (channels) {
    case 1:
      return action(std::integral_constant<int, 1>{});
    case 2:
      return action(std::integral_constant<int, 2>{});
    case 3:
      return action(std::integral_constant<int, 3>{});
    default:
      return action(std::integral_constant<int, 4>{});
  }
}

// Upright rows put together at a time when they exchange with columns: each stored row
// gives the strip 64 pixels, three cache lines of colour bytes (strips and blocks of 32
// were no faster). A block of the stored picture holds the columns of one
// strip, each stored row's run at a fixed distance from the last, a whole number of
// cache lines.
constexpr int kStripRows = 64;
constexpr std::size_t kCacheLineBytes = 64;

// The stored columns of block k: counted from the left when upright rows take stored
// columns left to right (5, 6), from the right otherwise; the last block may be narrower.
struct BlockColumns {
  int first = 0;
  int count = 0;
};
BlockColumns ColumnsOfBlock(int k, int storedWidth, bool fromTheRight) {
  const int count = std::min(kStripRows, storedWidth - k * kStripRows);
  return {fromTheRight ? storedWidth - k * kStripRows - count : k * kStripRows, count};
}

// The rows of a strip of upright rows that exchange with columns, from the block that
// holds its `rows` stored columns: upright row y is stored column y (counted from the
// right for 7 and 8), upright x is stored row x (counted from the bottom for 6 and 7).
// Each stored row gives one pixel to every row of the strip; the block's rows are read
// in the order that writes every upright row left to right.
template <int kChannels>
void FillTurnedStrip(const std::uint8_t* block, int storedHeight, int rows, Orientation orientation,
                     std::uint8_t* strip) {
  constexpr std::size_t kBlockStride = static_cast<std::size_t>(kStripRows) * kChannels;
  const int uprightWidth = storedHeight;
  const std::size_t stripStride = static_cast<std::size_t>(uprightWidth) * kChannels;
  const bool fromTheRight = ColumnsFromBottom(orientation);
  const std::ptrdiff_t columnStep = fromTheRight ? -kChannels : kChannels;
  const std::size_t runStart = fromTheRight ? static_cast<std::size_t>(rows - 1) * kChannels : 0;
  const bool rowsToTheLeft = RowsToTheLeft(orientation);
  for (int x = 0; x < uprightWidth; ++x) {
    const int storedRow = rowsToTheLeft ? storedHeight - 1 - x : x;
    const std::uint8_t* in = block + storedRow * kBlockStride + runStart;
    std::uint8_t* out = strip + static_cast<std::size_t>(x) * kChannels;
    // The last upright column moves each pixel as its own bytes: nothing beyond a strip
    // row is written.
    if (x + 1 == uprightWidth) {
      for (int i = 0; i < rows; ++i, in += columnStep, out += stripStride) {
        std::memcpy(out, in, kChannels);
      }
    } else {
      for (int i = 0; i < rows; ++i, in += columnStep, out += stripStride) {
        MovePixelAhead<kChannels>(out, in);
      }
    }
  }
}

}  // namespace

Orientation OrientationFromTag(long value) {
  if (value < 1 || value > 8) return Orientation::kUpright;
  return static_cast<Orientation>(value);
}

bool SwapsSides(Orientation orientation) {
  return static_cast<int>(orientation) >= static_cast<int>(Orientation::kTranspose);
}

PictureSize UprightSize(PictureSize stored, Orientation orientation) {
  if (!SwapsSides(orientation)) return stored;
  return PictureSize{stored.height, stored.width};
}

Orientation LeftAfterRgbaRead(Orientation orientation) {
  switch (orientation) {
    case Orientation::kTranspose:   // read as stored
    case Orientation::kTransverse:  // read turned half way round
      return Orientation::kTranspose;
    case Orientation::kTurnClockwise:      // read mirrored
    case Orientation::kTurnAnticlockwise:  // read flipped
      return Orientation::kTransverse;
    default:
      return Orientation::kUpright;
  }
}

std::optional<UprightRaster> UprightRaster::Make(int storedWidth, int storedHeight, int channels,
                                                 Orientation orientation) {
  const auto bytes = RasterBytes(storedWidth, storedHeight, channels);
  if (!bytes) return std::nullopt;
  UprightRaster raster;
  raster.orientation_ = orientation;
  raster.storedWidth_ = storedWidth;
  raster.storedHeight_ = storedHeight;
  const PictureSize upright = UprightSize({storedWidth, storedHeight}, orientation);
  raster.upright_.width = upright.width;
  raster.upright_.height = upright.height;
  raster.upright_.channels = channels;
  const std::size_t rowBytes = static_cast<std::size_t>(storedWidth) * channels;
  try {
    // Left uncleared: every byte is written by the rows before the raster is taken.
    raster.upright_.pixels.resize(*bytes);
    if (SwapsSides(orientation)) {
      raster.band_.resize(rowBytes * std::min(kBandRows, storedHeight) + kBandSlack);
    } else if (Mirrored(orientation)) {
      raster.band_.resize(rowBytes);
    }
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  return raster;
}

std::uint8_t* UprightRaster::RowToFill() {
  if (nextRow_ >= storedHeight_) return nullptr;
  const std::size_t rowBytes = static_cast<std::size_t>(storedWidth_) * upright_.channels;
  if (SwapsSides(orientation_)) {
    return band_.data() + static_cast<std::size_t>(bandRows_) * rowBytes;
  }
  if (Mirrored(orientation_)) return band_.data();
  const int y = RowsFromBottom(orientation_) ? storedHeight_ - 1 - nextRow_ : nextRow_;
  return upright_.pixels.data() + static_cast<std::size_t>(y) * rowBytes;
}

void UprightRaster::RowFilled() {
  if (nextRow_ >= storedHeight_) return;
  if (SwapsSides(orientation_)) {
    ++bandRows_;
    ++nextRow_;
    if (bandRows_ == kBandRows || nextRow_ == storedHeight_) PlaceBand();
    return;
  }
  if (Mirrored(orientation_)) {
    const int channels = upright_.channels;
    const int y = RowsFromBottom(orientation_) ? storedHeight_ - 1 - nextRow_ : nextRow_;
    std::uint8_t* out =
        upright_.pixels.data() + static_cast<std::size_t>(y) * storedWidth_ * channels;
    WithChannels(channels, [&](auto c) { CopyMirrored<c()>(band_.data(), out, storedWidth_); });
  }
  ++nextRow_;
}

void UprightRaster::PutRow(const std::uint8_t* row) {
  std::uint8_t* to = RowToFill();
  if (to == nullptr) return;
  std::memcpy(to, row, static_cast<std::size_t>(storedWidth_) * upright_.channels);
  RowFilled();
}

void UprightRaster::PlaceBand() {
  // The band holds stored rows nextRow_ - bandRows_ to nextRow_ - 1; they land in upright
  // columns counted from the left (5, 8) or from the right (6, 7).
  const bool toTheLeft = RowsToTheLeft(orientation_);
  const int firstX = toTheLeft ? storedHeight_ - nextRow_ : nextRow_ - bandRows_;
  const bool fromBottom = ColumnsFromBottom(orientation_);
  WithChannels(upright_.channels, [&](auto c) {
    PlaceColumns<c()>(band_.data(), bandRows_, storedWidth_, upright_, firstX, toTheLeft,
                      fromBottom);
  });
  bandRows_ = 0;
}

Raster UprightRaster::Take() { return std::move(upright_); }

std::optional<UprightRows> UprightRows::Make(int storedWidth, int storedHeight, int channels,
                                             Orientation orientation) {
  UprightRows rows;
  rows.orientation_ = orientation;
  rows.storedWidth_ = storedWidth;
  rows.storedHeight_ = storedHeight;
  rows.channels_ = channels;
  const PictureSize upright = UprightSize({storedWidth, storedHeight}, orientation);
  rows.width_ = upright.width;
  rows.height_ = upright.height;
  const std::size_t uprightRowBytes = static_cast<std::size_t>(upright.width) * channels;
  const bool inBlocks = SwapsSides(orientation);
  // Blocks are all as wide as a strip, the narrower one too.
  const int blockCount = (storedWidth + kStripRows - 1) / kStripRows;
  const auto bytes =
      inBlocks ? RasterBytes(std::int64_t{blockCount} * kStripRows, storedHeight, channels)
               : RasterBytes(storedWidth, storedHeight, channels);
  if (!bytes) return std::nullopt;
  try {
    if (inBlocks) {
      // Room to start on a cache line, and for a pixel of three bytes read as four at
      // the very end.
      rows.stored_.resize(*bytes + 2 * kCacheLineBytes);
      const auto address = reinterpret_cast<std::uintptr_t>(rows.stored_.data());
      rows.blocksStart_ = (kCacheLineBytes - address % kCacheLineBytes) % kCacheLineBytes;
      rows.row_.resize(static_cast<std::size_t>(storedWidth) * channels);
      rows.strip_.resize(uprightRowBytes * std::min(kStripRows, upright.height));
    } else {
      rows.stored_.resize(*bytes);
      if (Mirrored(orientation)) rows.strip_.resize(uprightRowBytes);
    }
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  return rows;
}

std::uint8_t* UprightRows::RowToFill() {
  if (nextStored_ >= storedHeight_) return nullptr;
  if (SwapsSides(orientation_)) return row_.data();
  return stored_.data() + static_cast<std::size_t>(nextStored_) * storedWidth_ * channels_;
}

void UprightRows::RowFilled() {
  if (nextStored_ >= storedHeight_) return;
  if (SwapsSides(orientation_)) {
    const bool fromTheRight = ColumnsFromBottom(orientation_);
    const std::size_t blockStride = static_cast<std::size_t>(kStripRows) * channels_;
    const std::size_t blockBytes = blockStride * storedHeight_;
    std::uint8_t* to = stored_.data() + blocksStart_ + nextStored_ * blockStride;
    for (int k = 0; k * kStripRows < storedWidth_; ++k, to += blockBytes) {
      const BlockColumns columns = ColumnsOfBlock(k, storedWidth_, fromTheRight);
      const std::uint8_t* from = row_.data() + static_cast<std::size_t>(columns.first) * channels_;
      std::memcpy(to, from, static_cast<std::size_t>(columns.count) * channels_);
    }
  }
  ++nextStored_;
}

void UprightRows::PutRow(const std::uint8_t* row) {
  std::uint8_t* to = RowToFill();
  if (to == nullptr) return;
  std::memcpy(to, row, static_cast<std::size_t>(storedWidth_) * channels_);
  RowFilled();
}

void UprightRows::FillStrip() {
  const int block = stripFirst_ / kStripRows;
  const std::size_t blockBytes = static_cast<std::size_t>(kStripRows) * channels_ * storedHeight_;
  const std::uint8_t* from = stored_.data() + blocksStart_ + block * blockBytes;
  WithChannels(channels_, [&](auto c) {
    FillTurnedStrip<c()>(from, storedHeight_, stripRows_, orientation_, strip_.data());
  });
}

const std::uint8_t* UprightRows::Next() {
  if (next_ >= height_) return nullptr;
  const int y = next_++;
  const std::size_t rowBytes = static_cast<std::size_t>(width_) * channels_;
  if (SwapsSides(orientation_)) {
    if (y >= stripFirst_ + stripRows_) {
      stripFirst_ = y;
      stripRows_ = std::min(kStripRows, height_ - y);
      FillStrip();
    }
    return strip_.data() + static_cast<std::size_t>(y - stripFirst_) * rowBytes;
  }
  const int storedRow = RowsFromBottom(orientation_) ? height_ - 1 - y : y;
  const std::uint8_t* row = stored_.data() + static_cast<std::size_t>(storedRow) * rowBytes;
  if (!Mirrored(orientation_)) return row;
  WithChannels(channels_, [&](auto c) { CopyMirrored<c()>(row, strip_.data(), width_); });
  return strip_.data();
}

std::optional<Raster> TurnUpright(Raster stored, Orientation orientation) {
  if (orientation == Orientation::kUpright) return stored;
  auto upright = UprightRaster::Make(stored.width, stored.height, stored.channels, orientation);
  if (!upright) return std::nullopt;
  const std::size_t rowBytes = static_cast<std::size_t>(stored.width) * stored.channels;
  for (int y = 0; y < stored.height; ++y) {
    upright->PutRow(stored.pixels.data() + static_cast<std::size_t>(y) * rowBytes);
  }
  return upright->Take();
}

}  // namespace bj::imaging

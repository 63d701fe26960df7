#include "imaging/orientation.h"

#include <tiffio.h>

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

// Stored rows ahead of the one being read whose pixels for the strip are fetched early:
// a stored row lies a whole row's bytes past the last, too far for the processor to see
// the pattern, so every row would otherwise wait for memory.
constexpr int kRowsAhead = 8;
constexpr std::size_t kCacheLineBytes = 64;

// The rows of a strip of upright rows that exchange with columns: upright row y is
// stored column y (counted from the right for 7 and 8), upright x is stored row x
// (counted from the bottom for 6 and 7). Each stored row gives one pixel to every row
// of the strip; the stored rows are taken in the order that writes every upright row
// left to right.
template <int kChannels>
void FillTurnedStrip(const Raster& stored, Orientation orientation, int firstRow, int rows,
                     std::uint8_t* strip) {
  const int uprightWidth = stored.height;
  const std::ptrdiff_t storedStride = static_cast<std::ptrdiff_t>(stored.width) * kChannels;
  const std::size_t stripStride = static_cast<std::size_t>(uprightWidth) * kChannels;
  const bool fromBottom = ColumnsFromBottom(orientation);
  const int firstColumn = fromBottom ? stored.width - 1 - firstRow : firstRow;
  const std::ptrdiff_t columnStep = fromBottom ? -kChannels : kChannels;
  // Where in a stored row the strip's pixels begin, and how many bytes they take.
  const std::size_t runStart =
      static_cast<std::size_t>(fromBottom ? firstColumn - (rows - 1) : firstColumn) * kChannels;
  const std::size_t runBytes = static_cast<std::size_t>(rows) * kChannels;
  const bool rowsToTheLeft = RowsToTheLeft(orientation);
  const std::ptrdiff_t rowStep = rowsToTheLeft ? -storedStride : storedStride;
  for (int x = 0; x < uprightWidth; ++x) {
    const int storedRow = rowsToTheLeft ? stored.height - 1 - x : x;
    const std::uint8_t* row = stored.pixels.data() + storedRow * storedStride;
    if (x + kRowsAhead < uprightWidth) {
      const std::uint8_t* ahead = row + kRowsAhead * rowStep + runStart;
      for (std::size_t b = 0; b < runBytes; b += kCacheLineBytes) __builtin_prefetch(ahead + b);
      __builtin_prefetch(ahead + runBytes - 1);
    }
    const std::uint8_t* in = row + static_cast<std::size_t>(firstColumn) * kChannels;
    std::uint8_t* out = strip + static_cast<std::size_t>(x) * kChannels;
    // The last upright column, and the stored row that holds the raster's last pixel,
    // move each pixel as its own bytes: nothing beyond a row or the raster is touched.
    if (x + 1 == uprightWidth || storedRow + 1 == stored.height) {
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

Orientation TiffOrientation(TIFF* tiff) {
  std::uint16_t value = 1;
  if (TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &value) != 1) return Orientation::kUpright;
  return OrientationFromTag(value);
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

// Upright rows put together at a time when they exchange with columns: each stored row
// gives the strip 64 pixels, three cache lines of colour bytes, few of them shared with
// the next strip (strips of 16 and 32 rows took a third longer or more).
constexpr int kStripRows = 64;

std::optional<UprightRows> UprightRows::Make(const Raster& stored, Orientation orientation) {
  UprightRows rows;
  rows.stored_ = &stored;
  rows.orientation_ = orientation;
  const PictureSize upright = UprightSize({stored.width, stored.height}, orientation);
  rows.width_ = upright.width;
  rows.height_ = upright.height;
  const std::size_t rowBytes = static_cast<std::size_t>(upright.width) * stored.channels;
  try {
    if (SwapsSides(orientation)) {
      rows.strip_.resize(rowBytes * std::min(kStripRows, upright.height));
    } else if (Mirrored(orientation)) {
      rows.strip_.resize(rowBytes);
    }
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  return rows;
}

const std::uint8_t* UprightRows::Next() {
  if (next_ >= height_) return nullptr;
  const int y = next_++;
  const int channels = stored_->channels;
  const std::size_t rowBytes = static_cast<std::size_t>(width_) * channels;
  if (SwapsSides(orientation_)) {
    if (y >= stripFirst_ + stripRows_) {
      stripFirst_ = y;
      stripRows_ = std::min(kStripRows, height_ - y);
      WithChannels(channels, [&](auto c) {
        FillTurnedStrip<c()>(*stored_, orientation_, stripFirst_, stripRows_, strip_.data());
      });
    }
    return strip_.data() + static_cast<std::size_t>(y - stripFirst_) * rowBytes;
  }
  const int storedRow = RowsFromBottom(orientation_) ? height_ - 1 - y : y;
  const std::uint8_t* row = stored_->pixels.data() + static_cast<std::size_t>(storedRow) * rowBytes;
  if (!Mirrored(orientation_)) return row;
  WithChannels(channels, [&](auto c) { CopyMirrored<c()>(row, strip_.data(), width_); });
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

/*
 * Resamples 8-bit pixels in two passes, across and then down, using weights that MakeTaps works
 * out once for each direction. Source rows are pulled through one callback, top to bottom and once
 * each, into a 16-bit buffer; finished rows then go to the sink, also top to bottom. Only the
 * visible part of the target is computed, but its positions are those of the full target, so a
 * clipped stretch gives the same pixels as the whole one.
 */
#include "imaging/draw/stretch.h"

#include <algorithm>
#include <new>
#include <vector>

namespace bj::imaging {

namespace {

constexpr int kWeightBits = 14;
constexpr std::int64_t kOne = std::int64_t{1} << kWeightBits;
// The horizontal pass keeps 8 fraction bits: 255 x 256 fits 16 bits.
constexpr int kHorizontalShift = kWeightBits - 8;
// Takes off both the vertical weight's 14 bits and the 8 fraction bits left by the horizontal
// pass.
constexpr int kVerticalShift = kWeightBits + 8;

// Which source pixels make each output pixel of one direction, with fixed-point
// weights that sum to exactly kOne.
struct Taps {
  std::vector<int> first;   // per output: first source index
  std::vector<int> offset;  // per output: where its weights start; one extra at the end
  std::vector<std::int32_t> weight;

  // The extra last offset lets this work for the final output too.
  int count(std::size_t i) const { return offset[i + 1] - offset[i]; }
};

// Makes taps for outputs begin to end - 1 of a full target. Shrinking averages the source pixels
// that an output covers; enlarging blends the two nearest. Equal sizes take the first branch,
// where each output gets one pixel at full weight and so comes through unchanged.
Taps MakeTaps(std::int64_t source, std::int64_t target, std::int64_t begin, std::int64_t end) {
  Taps taps;
  taps.first.reserve(static_cast<std::size_t>(end - begin));
  taps.offset.reserve(static_cast<std::size_t>(end - begin) + 1);
  for (std::int64_t i = begin; i < end; ++i) {
    taps.offset.push_back(static_cast<int>(taps.weight.size()));
    if (target <= source) {
      // Output i covers source [i*source, (i+1)*source) in units of 1/target pixel.
      const std::int64_t low = i * source;
      const std::int64_t high = low + source;
      const std::int64_t firstIndex = low / target;
      taps.first.push_back(static_cast<int>(firstIndex));
      std::int64_t covered = 0;
      std::int64_t given = 0;
      for (std::int64_t j = firstIndex; j * target < high; ++j) {
        covered += std::min((j + 1) * target, high) - std::max(j * target, low);
        // Rounds the running total and hands out differences, so that rounding errors cannot add
        // up and the last weight always completes kOne. Shrinking 3 pixels to 2, output 0 covers 2
        // and then 1 of 3 units: the totals 10923 and 16384 give weights 10923 and 5461.
        const std::int64_t upTo = (covered * kOne + source / 2) / source;
        taps.weight.push_back(static_cast<std::int32_t>(upTo - given));
        given = upTo;
      }
    } else {
      // Pixel centres aligned: output i samples source (i + 0.5) * source/target - 0.5.
      const std::int64_t numerator = (2 * i + 1) * source - target;
      const std::int64_t denominator = 2 * target;
      // Outputs centred before the first source centre take pixel 0 alone. Enlarging 2 to 4,
      // output 0 has numerator -2 and is held at pixel 0; output 1 has 2 over 8, a fraction of
      // 4096, so pixels 0 and 1 weigh 12288 and 4096.
      std::int64_t index = numerator > 0 ? numerator / denominator : 0;
      std::int64_t fraction =
          numerator > 0 ? ((numerator % denominator) * kOne + target) / denominator : 0;
      // At the last pixel there is no right-hand neighbour, and a second tap would read past the
      // row.
      if (index >= source - 1) {
        index = source - 1;
        fraction = 0;
      }
      taps.first.push_back(static_cast<int>(index));
      taps.weight.push_back(static_cast<std::int32_t>(kOne - fraction));
      if (fraction > 0) taps.weight.push_back(static_cast<std::int32_t>(fraction));
    }
  }
  taps.offset.push_back(static_cast<int>(taps.weight.size()));
  return taps;
}

template <int C>
void HorizontalPass(const std::uint8_t* row, const Taps& taps, std::uint16_t* out) {
  const std::size_t outputs = taps.first.size();
  for (std::size_t x = 0; x < outputs; ++x, out += C) {
    const std::uint8_t* pixel = row + static_cast<std::ptrdiff_t>(taps.first[x]) * C;
    const std::int32_t* weight = taps.weight.data() + taps.offset[x];
    std::int32_t sum[C] = {};
    for (int k = taps.count(x); k > 0; --k, pixel += C, ++weight) {
      for (int c = 0; c < C; ++c) sum[c] += *weight * pixel[c];
    }
    // Adding half the divisor rounds to nearest. White sums to 255 x 16384, which leaves 65280
    // after the shift.
    for (int c = 0; c < C; ++c) {
      out[c] =
          static_cast<std::uint16_t>((sum[c] + (1 << (kHorizontalShift - 1))) >> kHorizontalShift);
    }
  }
}

template <int C>
bool StretchWith(int sourceWidth, int sourceHeight, const StretchSource& source,
                 const StretchTarget& target, const StretchSink& sink) {
  const Taps columns = MakeTaps(sourceWidth, target.width, target.left, target.right);
  const Taps rows = MakeTaps(sourceHeight, target.height, target.top, target.bottom);
  const std::size_t visibleWidth = static_cast<std::size_t>(target.right - target.left);
  const std::size_t values = visibleWidth * C;

  // Every source row the visible output rows draw on, resampled across once.
  const int firstRow = rows.first.front();
  // First indices never decrease from one output to the next, so the first and last outputs bound
  // the rows needed.
  const int lastRow = rows.first.back() + rows.count(rows.first.size() - 1) - 1;
  std::vector<std::uint16_t> across(static_cast<std::size_t>(lastRow - firstRow + 1) * values);
  std::vector<std::uint8_t> scratch(static_cast<std::size_t>(sourceWidth) * C);
  for (int y = firstRow; y <= lastRow; ++y) {
    // The pointer that source returns is what gets read, and it is used up before the next call,
    // so one scratch row serves them all.
    HorizontalPass<C>(source(y, scratch.data()), columns,
                      across.data() + static_cast<std::size_t>(y - firstRow) * values);
  }

  std::vector<std::int32_t> sum(values);
  std::vector<std::uint8_t> out(values);
  for (std::size_t y = 0; y < rows.first.size(); ++y) {
    std::fill(sum.begin(), sum.end(), 0);
    const std::uint16_t* line =
        across.data() + static_cast<std::size_t>(rows.first[y] - firstRow) * values;
    const std::int32_t* weight = rows.weight.data() + rows.offset[y];
    for (int k = rows.count(y); k > 0; --k, line += values, ++weight) {
      const std::int32_t w = *weight;
      // The largest sum, 16384 x 65280, stays below 2^31, so 32 bits are enough.
      for (std::size_t i = 0; i < values; ++i) sum[i] += w * line[i];
    }
    for (std::size_t i = 0; i < values; ++i) {
      const std::int32_t value = (sum[i] + (1 << (kVerticalShift - 1))) >> kVerticalShift;
      out[i] = static_cast<std::uint8_t>(std::min(value, 255));
    }
    sink(target.top + static_cast<int>(y), out.data());
  }
  return true;
}

}  // namespace

// The visible part must be a non-empty rectangle inside the target, since StretchWith takes the
// first and last row taps without checking. Its own buffers are all allocated before the first
// sink call, so running out of memory for them delivers no rows.
bool Stretch(int sourceWidth, int sourceHeight, int channels, const StretchSource& source,
             const StretchTarget& target, const StretchSink& sink) {
  if (sourceWidth <= 0 || sourceHeight <= 0 || target.width <= 0 || target.height <= 0 ||
      target.left < 0 || target.top < 0 || target.right > target.width ||
      target.bottom > target.height || target.left >= target.right || target.top >= target.bottom) {
    return false;
  }
  try {
    switch (channels) {
      case 1:
        return StretchWith<1>(sourceWidth, sourceHeight, source, target, sink);
      case 3:
        return StretchWith<3>(sourceWidth, sourceHeight, source, target, sink);
      case 4:
        return StretchWith<4>(sourceWidth, sourceHeight, source, target, sink);
      default:
        return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace bj::imaging

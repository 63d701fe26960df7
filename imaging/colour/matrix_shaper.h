// The conversion to sRGB of RGB rows whose profile is a matrix-shaper one (Adobe RGB,
// ProPhoto, Display P3 and most camera and editor profiles): each channel through its
// tone curve to linear light, the three through one matrix into sRGB's linear light,
// and each back through sRGB's curve, in one pass over tables that Little CMS computes
// from the two profiles. The same colours as Little CMS's own transform (within one
// level), at a fraction of its cost per pixel.
#pragma once

#include <lcms2.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace bj::imaging {

class MatrixShaper {
 public:
  // Null unless both profiles are RGB matrix-shaper profiles whose curves and matrix
  // Little CMS can read and invert, and the matrix is one of real colour spaces.
  static std::unique_ptr<MatrixShaper> Between(cmsHPROFILE source, cmsHPROFILE srgb);

  // Converts width pixels of 3 bytes; out may be in.
  void Apply(const std::uint8_t* in, std::uint8_t* out, int width) const;

 private:
  MatrixShaper() = default;

  // Light is summed in steps of 1/16384 of white with 4 bits below the step, and looked
  // up in sRGB's curve at the step (above the 12 bits that keep every dark level apart).
  static constexpr int kStepBits = 14;
  static constexpr int kFractionBits = 4;
  // Each source channel's value gives its share of all three sRGB channels' light at
  // once, as three fields of one 64-bit word: adding a pixel's three words sums the three
  // matrix rows together. Every share carries an offset that keeps it positive, so that
  // no field borrows from or carries into the next.
  static constexpr int kFieldBits = 21;

  std::uint64_t shares_[3][256] = {};  // per source channel and 8-bit value
  // sRGB light to its 8-bit value, from -zeroStep_ steps (below black, clipped to 0) to
  // as far above white (clipped to 255): what the matrix can give needs no test.
  std::vector<std::uint8_t> encoded_;
  int zeroStep_ = 0;
  int offsetSteps_[3] = {};  // per sRGB channel: the shares' offsets together, in steps
};

}  // namespace bj::imaging

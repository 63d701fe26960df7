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

  // Fixed point: light in 15 bits, the matrix in 14, and the output curve looked up at
  // 14 bits of light (above the 12 that keep every dark level apart).
  static constexpr int kLightBits = 15;
  static constexpr int kMatrixBits = 14;
  static constexpr int kStepBits = 14;

  std::int32_t linear_[3][256] = {};  // per channel: 8-bit value to light
  std::int32_t matrix_[3][3] = {};    // source light to sRGB light, by row
  // sRGB light to its 8-bit value, from -zeroStep_ steps (below black, clipped to 0) to
  // as far above white (clipped to 255): what the matrix can give needs no test.
  std::vector<std::uint8_t> encoded_;
  int zeroStep_ = 0;
};

}  // namespace bj::imaging

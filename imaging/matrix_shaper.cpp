#include "imaging/matrix_shaper.h"

#include <lcms2_plugin.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace bj::imaging {

namespace {

constexpr cmsTagSignature kColorants[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                           cmsSigBlueColorantTag};
constexpr cmsTagSignature kCurves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};

bool IsRgbMatrixShaper(cmsHPROFILE profile) {
  return cmsGetColorSpace(profile) == cmsSigRgbData && cmsIsMatrixShaper(profile);
}

// The matrix from the profile's linear light to the connection space (D50 XYZ): its
// colorants as columns.
bool ReadColorants(cmsHPROFILE profile, cmsMAT3& matrix) {
  for (int c = 0; c < 3; ++c) {
    const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, kColorants[c]));
    if (xyz == nullptr) return false;
    matrix.v[0].n[c] = xyz->X;
    matrix.v[1].n[c] = xyz->Y;
    matrix.v[2].n[c] = xyz->Z;
  }
  return true;
}

struct CurveDeleter {
  void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};

}  // namespace

std::unique_ptr<MatrixShaper> MatrixShaper::Between(cmsHPROFILE source, cmsHPROFILE srgb) {
  if (!IsRgbMatrixShaper(source) || !IsRgbMatrixShaper(srgb)) return nullptr;
  cmsMAT3 fromSource;
  cmsMAT3 fromSrgb;
  cmsMAT3 toSrgb;
  if (!ReadColorants(source, fromSource) || !ReadColorants(srgb, fromSrgb) ||
      !_cmsMAT3inverse(&fromSrgb, &toSrgb)) {
    return nullptr;
  }
  cmsMAT3 combined;
  _cmsMAT3per(&combined, &toSrgb, &fromSource);
  // How far beyond black and white a row of the matrix can reach; a real colour space's
  // stays within a few times white, which also keeps the sums inside 32 bits.
  double reach = 1;
  for (const cmsVEC3& row : combined.v) {
    reach = std::max(reach, std::abs(row.n[0]) + std::abs(row.n[1]) + std::abs(row.n[2]));
  }
  if (!(reach <= 3.5)) return nullptr;

  const auto* srgbCurve = static_cast<const cmsToneCurve*>(cmsReadTag(srgb, cmsSigRedTRCTag));
  if (srgbCurve == nullptr) return nullptr;
  const std::unique_ptr<cmsToneCurve, CurveDeleter> encode(cmsReverseToneCurve(srgbCurve));
  if (!encode) return nullptr;

  std::unique_ptr<MatrixShaper> shaper(new (std::nothrow) MatrixShaper);
  if (!shaper) return nullptr;
  for (int c = 0; c < 3; ++c) {
    const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(source, kCurves[c]));
    if (curve == nullptr) return nullptr;
    for (int v = 0; v < 256; ++v) {
      const float light = std::clamp(
          cmsEvalToneCurveFloat(curve, static_cast<cmsFloat32Number>(v / 255.0)), 0.0f, 1.0f);
      shaper->linear_[c][v] = static_cast<std::int32_t>(std::lround(light * (1 << kLightBits)));
    }
    for (int k = 0; k < 3; ++k) {
      shaper->matrix_[c][k] =
          static_cast<std::int32_t>(std::lround(combined.v[c].n[k] * (1 << kMatrixBits)));
    }
  }
  constexpr int kWhiteStep = 1 << kStepBits;
  // A whole white more on either side takes in the rounding of the fixed point.
  shaper->zeroStep_ = (static_cast<int>(std::ceil(reach)) + 1) * kWhiteStep;
  try {
    shaper->encoded_.resize(static_cast<std::size_t>(2 * shaper->zeroStep_ + 1));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  for (int i = 0; i <= kWhiteStep; ++i) {
    const float light = static_cast<float>(i) / kWhiteStep;
    const float value = std::clamp(cmsEvalToneCurveFloat(encode.get(), light), 0.0f, 1.0f);
    shaper->encoded_[static_cast<std::size_t>(shaper->zeroStep_ + i)] =
        static_cast<std::uint8_t>(std::lround(value * 255.0f));
  }
  // Beyond white, clipped to white; below black the table's zeros stand.
  std::fill(shaper->encoded_.begin() + shaper->zeroStep_ + kWhiteStep + 1, shaper->encoded_.end(),
            std::uint8_t{255});
  return shaper;
}

// Where the processor has them, the matrix step runs on vector instructions; the
// arithmetic, and so every result, is the same either way.
__attribute__((target_clones("avx2", "default")))
void MatrixShaper::Apply(const std::uint8_t* in, std::uint8_t* out, int width) const {
  // Everything the loops read is held in locals: a byte written through out could
  // otherwise be the compiler's reason to read the matrix and the tables again.
  const std::int32_t m00 = matrix_[0][0], m01 = matrix_[0][1], m02 = matrix_[0][2];
  const std::int32_t m10 = matrix_[1][0], m11 = matrix_[1][1], m12 = matrix_[1][2];
  const std::int32_t m20 = matrix_[2][0], m21 = matrix_[2][1], m22 = matrix_[2][2];
  const std::int32_t* const red = linear_[0];
  const std::int32_t* const green = linear_[1];
  const std::int32_t* const blue = linear_[2];
  // Colours beyond sRGB's land on its edge, as with Little CMS's 8-bit output.
  const std::uint8_t* const encoded = encoded_.data() + zeroStep_;
  constexpr int kShift = kLightBits + kMatrixBits - kStepBits;
  constexpr std::int32_t kHalf = 1 << (kShift - 1);
  // A block at a time in three steps: the table look-ups of the first and last one are
  // one pixel at a time, the matrix between them is the same sums for every pixel.
  constexpr int kBlock = 64;
  alignas(32) std::int32_t r[kBlock];
  alignas(32) std::int32_t g[kBlock];
  alignas(32) std::int32_t b[kBlock];
  for (int done = 0; done < width; done += kBlock) {
    const int count = std::min(kBlock, width - done);
    for (int i = 0; i < count; ++i, in += 3) {
      r[i] = red[in[0]];
      g[i] = green[in[1]];
      b[i] = blue[in[2]];
    }
    for (int i = 0; i < count; ++i) {
      const std::int32_t lr = r[i];
      const std::int32_t lg = g[i];
      const std::int32_t lb = b[i];
      r[i] = (m00 * lr + m01 * lg + m02 * lb + kHalf) >> kShift;
      g[i] = (m10 * lr + m11 * lg + m12 * lb + kHalf) >> kShift;
      b[i] = (m20 * lr + m21 * lg + m22 * lb + kHalf) >> kShift;
    }
    for (int i = 0; i < count; ++i, out += 3) {
      out[0] = encoded[r[i]];
      out[1] = encoded[g[i]];
      out[2] = encoded[b[i]];
    }
  }
}

}  // namespace bj::imaging

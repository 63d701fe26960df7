#include "imaging/colour/matrix_shaper.h"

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

  std::unique_ptr<MatrixShaper> shaper(new (std::nothrow) MatrixShaper);
  if (!shaper) return nullptr;
  constexpr double kUnit = 1 << (kStepBits + kFractionBits);  // white, in the fields
  constexpr std::uint64_t kFieldLimit = std::uint64_t{1} << kFieldBits;
  std::uint64_t fieldMost[3] = {};
  for (int k = 0; k < 3; ++k) {
    const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(source, kCurves[k]));
    if (curve == nullptr) return nullptr;
    double light[256];
    for (int v = 0; v < 256; ++v) {
      light[v] = std::clamp(cmsEvalToneCurveFloat(curve, static_cast<cmsFloat32Number>(v / 255.0)),
                            0.0f, 1.0f);
    }
    for (int c = 0; c < 3; ++c) {
      // A negative coefficient takes up to its own size from the field: offset by that
      // much, a whole number of steps, so that the offsets drop out when the sum is read.
      const double weight = combined.v[c].n[k];
      const int offsetSteps =
          static_cast<int>(std::ceil(std::max(0.0, -weight) * (1 << kStepBits)));
      shaper->offsetSteps_[c] += offsetSteps;
      std::uint64_t most = 0;
      for (int v = 0; v < 256; ++v) {
        // The first channel's shares also carry the half step that rounds the sum.
        const double share = weight * light[v] * kUnit + (offsetSteps << kFractionBits) +
                             (k == 0 ? (1 << (kFractionBits - 1)) : 0);
        const auto field = static_cast<std::uint64_t>(std::max(0L, std::lround(share)));
        most = std::max(most, field);
        shaper->shares_[k][v] |= field << (c * kFieldBits);
      }
      fieldMost[c] += most;
    }
  }

  constexpr int kWhiteStep = 1 << kStepBits;
  // A whole white more on either side takes in the rounding of the fixed point.
  shaper->zeroStep_ = (static_cast<int>(std::ceil(reach)) + 1) * kWhiteStep;
  for (int c = 0; c < 3; ++c) {
    // Every sum must fit its field and land inside the table.
    if (fieldMost[c] >= kFieldLimit ||
        static_cast<int>(fieldMost[c] >> kFractionBits) - shaper->offsetSteps_[c] >
            shaper->zeroStep_) {
      return nullptr;
    }
  }
  try {
    shaper->encoded_.resize(static_cast<std::size_t>(2 * shaper->zeroStep_ + 1));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // Level v begins where sRGB's curve reaches half a level below it: 255 thresholds on
  // the curve give the table, where looking up each step's level would take 16385.
  std::uint8_t* const fromBlack = shaper->encoded_.data() + shaper->zeroStep_;
  int step = 0;
  for (int level = 1; level < 256; ++level) {
    const float light =
        cmsEvalToneCurveFloat(srgbCurve, static_cast<cmsFloat32Number>((level - 0.5) / 255.0));
    const int first =
        std::clamp(static_cast<int>(std::ceil(light * kWhiteStep)), step, kWhiteStep + 1);
    std::fill(fromBlack + step, fromBlack + first, static_cast<std::uint8_t>(level - 1));
    step = first;
  }
  // Beyond white, clipped to white; below black the table's zeros stand.
  std::fill(fromBlack + step, shaper->encoded_.data() + shaper->encoded_.size(), std::uint8_t{255});
  return shaper;
}

void MatrixShaper::Apply(const std::uint8_t* in, std::uint8_t* out, int width) const {
  // Everything the loop reads is held in locals: a byte written through out could
  // otherwise be the compiler's reason to read the tables again.
  const std::uint64_t* const red = shares_[0];
  const std::uint64_t* const green = shares_[1];
  const std::uint64_t* const blue = shares_[2];
  // Colours beyond sRGB's land on its edge, as with Little CMS's 8-bit output.
  const std::uint8_t* const zero = encoded_.data() + zeroStep_;
  const std::uint8_t* const toRed = zero - offsetSteps_[0];
  const std::uint8_t* const toGreen = zero - offsetSteps_[1];
  const std::uint8_t* const toBlue = zero - offsetSteps_[2];
  constexpr std::uint64_t kSteps = (std::uint64_t{1} << (kFieldBits - kFractionBits)) - 1;
  const auto sum = [&](const std::uint8_t* pixel) {
    return red[pixel[0]] + green[pixel[1]] + blue[pixel[2]];
  };
  const auto put = [&](std::uint64_t light, std::uint8_t* pixel) {
    pixel[0] = toRed[(light >> kFractionBits) & kSteps];
    pixel[1] = toGreen[(light >> (kFieldBits + kFractionBits)) & kSteps];
    pixel[2] = toBlue[(light >> (2 * kFieldBits + kFractionBits)) & kSteps];
  };
  int x = 0;
  // Four pixels at a time, all read before any is written (out may be in): their
  // look-ups overlap, where one pixel's wait for its tables would hold up the next.
  for (; x + 4 <= width; x += 4, in += 12, out += 12) {
    const std::uint64_t first = sum(in);
    const std::uint64_t second = sum(in + 3);
    const std::uint64_t third = sum(in + 6);
    const std::uint64_t fourth = sum(in + 9);
    put(first, out);
    put(second, out + 3);
    put(third, out + 6);
    put(fourth, out + 9);
  }
  for (; x < width; ++x, in += 3, out += 3) put(sum(in), out);
}

}  // namespace bj::imaging

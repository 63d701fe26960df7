#include "imaging/formats/png_colour.h"

#include <lcms2.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "imaging/colour/display_profile.h"

namespace bj::imaging {

namespace {

// libpng's fixed point numbers are hundred-thousandths.
constexpr png_fixed_point kSrgbGamma = 45455;  // 1/2.2
// x and y of the white point, then of red, green and blue, as a cHRM chunk holds them.
using Chromaticities = std::array<png_fixed_point, 8>;
constexpr Chromaticities kSrgbChromaticities = {31270, 32900, 64000, 33000,
                                                30000, 60000, 15000, 6000};
// How far a cHRM may stray from sRGB's and still be sRGB's, as libpng checks an sRGB
// chunk against its cHRM.
constexpr png_fixed_point kChromaticityTolerance = 100;

Bytes IccProfile(png_const_structrp png, png_inforp info) {
  png_charp name = nullptr;
  int compression = 0;
  png_bytep profile = nullptr;
  png_uint_32 size = 0;
  if (png_get_iCCP(png, info, &name, &compression, &profile, &size) == 0 || profile == nullptr ||
      size == 0) {
    return {};
  }
  try {
    return Bytes(profile, profile + size);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

// A gamma libpng would not correct on a 2.2 display: within its threshold of 1/2.2.
bool IsSrgbGamma(png_fixed_point gamma) {
  return std::abs(static_cast<double>(gamma) / kSrgbGamma - 1) * PNG_FP_1 <=
         PNG_GAMMA_THRESHOLD_FIXED;
}

bool IsSrgbChromaticities(const Chromaticities& chromaticities) {
  for (std::size_t i = 0; i < chromaticities.size(); ++i) {
    if (std::abs(chromaticities[i] - kSrgbChromaticities[i]) > kChromaticityTolerance) return false;
  }
  return true;
}

cmsCIExyY Point(png_fixed_point x, png_fixed_point y) {
  return {static_cast<double>(x) / PNG_FP_1, static_cast<double>(y) / PNG_FP_1, 1.0};
}

// The profile of a gAMA chunk's gamma (the stored numbers are the light raised to it)
// and of the cHRM chunk's chromaticities, or sRGB's.
Bytes GammaProfile(png_const_structrp png, png_inforp info, png_fixed_point gamma) {
  Chromaticities xy = kSrgbChromaticities;
  png_get_cHRM_fixed(png, info, &xy[0], &xy[1], &xy[2], &xy[3], &xy[4], &xy[5], &xy[6], &xy[7]);
  const bool grey = (png_get_color_type(png, info) & PNG_COLOR_MASK_COLOR) == 0;
  if (IsSrgbGamma(gamma) && (grey || IsSrgbChromaticities(xy))) return {};
  const ToneCurve curve(cmsBuildGamma(nullptr, static_cast<double>(PNG_FP_1) / gamma));
  if (grey) return GreyProfile(curve);
  const cmsCIExyYTRIPLE primaries = {Point(xy[2], xy[3]), Point(xy[4], xy[5]), Point(xy[6], xy[7])};
  return RgbProfile(Point(xy[0], xy[1]), primaries, curve);
}

}  // namespace

Bytes PngColourProfile(png_const_structrp png, png_inforp info) {
  if (Bytes profile = IccProfile(png, info); !profile.empty()) return profile;
  int intent = 0;
  if (png_get_sRGB(png, info, &intent) != 0) return {};
  png_fixed_point gamma = 0;
  if (png_get_gAMA_fixed(png, info, &gamma) == 0 || gamma <= 0) return {};
  return GammaProfile(png, info, gamma);
}

}  // namespace bj::imaging

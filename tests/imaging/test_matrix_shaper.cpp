// The one-pass conversion of matrix-shaper profiles gives Little CMS's colours.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/colour/colour_transform.h"
#include "imaging/colour/matrix_shaper.h"
#include "tests/imaging/picture_writers.h"

namespace bj::imaging {
namespace {

using Bytes = picture_writers::Bytes;
using Pixels = std::vector<std::uint8_t>;

// Parameters of Little CMS's parametric type 4, in the order g, a, b, c, d: (a v + b) ^ g from d
// upwards, c v below it. The two pieces meet at d: 0.04045 / 12.92 is about 0.00313, and the power
// gives the same.
const cmsFloat64Number kSrgbCurve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};

// Takes over `curve`: all three channels share it and it is freed here, so each caller passes a
// newly built one. The free waits until SaveProfile has returned the profile's bytes.
Bytes RgbProfile(const cmsCIExyY& white, const cmsCIExyYTRIPLE& primaries, cmsToneCurve* curve) {
  cmsToneCurve* curves[3] = {curve, curve, curve};
  Bytes profile = picture_writers::SaveProfile(cmsCreateRGBProfile(&white, &primaries, curves));
  cmsFreeToneCurve(curve);
  return profile;
}

cmsCIExyY D65() {
  cmsCIExyY white;
  cmsWhitePointFromTemp(&white, 6504);
  return white;
}

// The one profile here with a D50 white, which is also the white of the ICC connection space; the
// others start from D65 and need adapting to it.
Bytes ProPhotoProfile() {
  return RgbProfile(*cmsD50_xyY(), {{0.7347, 0.2653, 1}, {0.1596, 0.8404, 1}, {0.0366, 0.0001, 1}},
                    cmsBuildGamma(nullptr, 1.8));
}

Bytes DisplayP3Profile() {
  return RgbProfile(D65(), {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}},
                    cmsBuildParametricToneCurve(nullptr, 4, kSrgbCurve));
}

// Adobe RGB's curve as a table of 1024 steps, as many editors write it.
Bytes TabulatedAdobeRgbProfile() {
  std::vector<cmsUInt16Number> table(1024);
  for (std::size_t i = 0; i < table.size(); ++i) {
    // The cast truncates, so adding 0.5 rounds to the nearest step. The ends stay exact: entry 0
    // gives 0.5, stored as 0, and entry 1023 gives 65535.5, stored as 65535, still within 16 bits.
    table[i] = static_cast<cmsUInt16Number>(
        std::pow(static_cast<double>(i) / (table.size() - 1), 563.0 / 256.0) * 65535 + 0.5);
  }
  return RgbProfile(D65(), {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}},
                    cmsBuildTabulatedToneCurve16(
                        nullptr, static_cast<cmsUInt32Number>(table.size()), table.data()));
}

// A screen whose black glows: its curve starts above zero, so black point compensation
// moves every colour, which the one pass does not do.
Bytes GlowingBlackProfile() {
  // At v = 0 this gives 0.1 ^ 2.2, about 0.006 of full light; at v = 1 it gives exactly 1, so only
  // the dark end is lifted.
  const cmsFloat64Number curve[4] = {2.2, 0.9, 0.1, 0};  // (0.9 v + 0.1) ^ 2.2
  return RgbProfile(D65(), {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}},
                    cmsBuildParametricToneCurve(nullptr, 2, curve));
}

// Every fourth level of each channel, and every grey.
Pixels DenseGrid() {
  Pixels colours;
  for (int r = 0; r < 256; r += 4) {
    for (int g = 0; g < 256; g += 4) {
      for (int b = 0; b < 256; b += 4) {
        colours.insert(colours.end(), {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                       static_cast<std::uint8_t>(b)});
      }
    }
  }
  // The steps of four end at 252, so this loop is what brings in full white, along with the greys
  // between the steps. The grid comes to 64 * 64 * 64 + 256 = 262400 pixels.
  for (int v = 0; v < 256; ++v) colours.insert(colours.end(), 3, static_cast<std::uint8_t>(v));
  return colours;
}

// What Little CMS's own transform gives, relative colorimetric with black point
// compensation.
Pixels LittleCms(const Bytes& profile, const Pixels& in) {
  cmsHPROFILE source =
      cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHTRANSFORM transform =
      cmsCreateTransform(source, TYPE_RGB_8, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC,
                         cmsFLAGS_BLACKPOINTCOMPENSATION);
  Pixels out(in.size());
  // Little CMS counts pixels, not bytes, hence the division by three channels.
  cmsDoTransform(transform, in.data(), out.data(), static_cast<cmsUInt32Number>(in.size() / 3));
  cmsDeleteTransform(transform);
  cmsCloseProfile(srgb);
  cmsCloseProfile(source);
  return out;
}

// How many channels of the grid differ by more than one level.
int FarApart(const Pixels& a, const Pixels& b) {
  int count = 0;
  // The bytes are promoted to int before subtracting, so a negative difference survives until abs:
  // 10 against 11 passes, 10 against 12 counts. `b` must be at least as long as `a`.
  for (std::size_t i = 0; i < a.size(); ++i) count += std::abs(a[i] - b[i]) > 1 ? 1 : 0;
  return count;
}

// Holds a function rather than the bytes, so a profile is built when its test runs, not while the
// static tables are set up.
struct ProfileCase {
  const char* name;
  Bytes (*make)();
};

class MatrixShapers : public testing::TestWithParam<ProfileCase> {};

TEST_P(MatrixShapers, GiveLittleCmsColoursWithinOneLevel) {
  const Bytes profile = GetParam().make();
  cmsHPROFILE source =
      cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  const auto shaper = MatrixShaper::Between(source, srgb);
  // Both profiles are closed before Apply, so the shaper has to work without their handles.
  cmsCloseProfile(srgb);
  cmsCloseProfile(source);
  ASSERT_NE(shaper, nullptr);
  const Pixels grid = DenseGrid();
  Pixels ours = grid;
  // Input and output are the same buffer, so this also covers converting in place; `grid` stays
  // unchanged for Little CMS to convert.
  shaper->Apply(ours.data(), ours.data(), static_cast<int>(ours.size() / 3));
  EXPECT_EQ(FarApart(ours, LittleCms(profile, grid)), 0);
}

const ProfileCase kMatrixShapers[] = {
    {"AdobeRgb", picture_writers::AdobeRgbProfile},
    {"ProPhoto", ProPhotoProfile},
    {"DisplayP3", DisplayP3Profile},
    {"TabulatedAdobeRgb", TabulatedAdobeRgbProfile},
};

std::string CaseName(const testing::TestParamInfo<ProfileCase>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(Profiles, MatrixShapers, testing::ValuesIn(kMatrixShapers), CaseName);

// Lab has no RGB channels and grey has a single curve, so Between answers null for both; sRGB to
// itself still gets a shaper.
TEST(MatrixShaper, OnlyBetweenRgbMatrixShaperProfiles) {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
  cmsHPROFILE grey = cmsCreateGrayProfile(cmsD50_xyY(), curve);
  cmsFreeToneCurve(curve);
  EXPECT_EQ(MatrixShaper::Between(lab, srgb), nullptr);
  EXPECT_EQ(MatrixShaper::Between(grey, srgb), nullptr);
  EXPECT_NE(MatrixShaper::Between(srgb, srgb), nullptr);
  cmsCloseProfile(grey);
  cmsCloseProfile(lab);
  cmsCloseProfile(srgb);
}

// Whichever way the colour transform takes, its colours are Little CMS's: a profile
// whose black the one pass would get wrong keeps Little CMS's transform.
class ColourTransforms : public testing::TestWithParam<ProfileCase> {};

TEST_P(ColourTransforms, GiveLittleCmsColoursWithinOneLevel) {
  const Bytes profile = GetParam().make();
  const auto transform = ColourTransform::ToSrgb(SourceColours::kRgb, profile);
  ASSERT_NE(transform, nullptr);
  const Pixels grid = DenseGrid();
  Pixels ours(grid.size());
  transform->Apply(grid.data(), ours.data(), static_cast<int>(grid.size() / 3));
  EXPECT_EQ(FarApart(ours, LittleCms(profile, grid)), 0);
}

INSTANTIATE_TEST_SUITE_P(MatrixShapers, ColourTransforms, testing::ValuesIn(kMatrixShapers),
                         CaseName);
// Kept out of kMatrixShapers because that list also feeds the MatrixShapers suite, which demands a
// shaper and a match within one level for each entry.
INSTANTIATE_TEST_SUITE_P(BlackNotBlack, ColourTransforms,
                         testing::Values(ProfileCase{"GlowingBlack", GlowingBlackProfile}),
                         CaseName);

}  // namespace
}  // namespace bj::imaging

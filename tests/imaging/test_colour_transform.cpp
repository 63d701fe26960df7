/*
 * Checks which transform ColourTransform::ToSrgb picks for a kind of source colours and an ICC
 * profile, and what its Apply does to rows. RGB and grey rows get a null result when there is
 * nothing to convert or the profile cannot be used. CMYK rows get a transform in the cases here
 * even without a fitting profile, through plain ink arithmetic. Results that go through a profile
 * are compared with a tolerance, plain arithmetic exactly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/colour/colour_transform.h"
#include "tests/imaging/picture_writers.h"

namespace bj::imaging {
namespace {

using Bytes = picture_writers::Bytes;
using Pixels = std::vector<std::uint8_t>;

// The width is counted in pixels, so input and output sizes may differ: 8 CMYK bytes are 2 pixels
// and give 6 RGB bytes.
Pixels Convert(const ColourTransform& transform, const Pixels& in) {
  const int width = static_cast<int>(in.size()) / transform.inChannels();
  Pixels out(static_cast<std::size_t>(width * transform.outChannels()));
  transform.Apply(in.data(), out.data(), width);
  return out;
}

// The size check must stop the helper first, since the loop indexes both rows by the length of
// one.
void ExpectNear(const Pixels& got, const Pixels& want, int tolerance) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i], want[i], tolerance) << "channel " << i;
  }
}

Bytes GreyProfile(const cmsToneCurve* curve) {
  return picture_writers::SaveProfile(cmsCreateGrayProfile(cmsD50_xyY(), curve));
}

Bytes SrgbCurveGreyProfile() {
  // Little CMS curve type 4 takes g, a, b, c, d: (a * x + b) to the power g from d upwards, and c
  // * x below it. An input of 0.5 gives about 0.214.
  const cmsFloat64Number srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgb);
  Bytes profile = GreyProfile(curve);
  // The curve belongs to this function, not to the profile, and is freed only once the profile has
  // been saved to bytes.
  cmsFreeToneCurve(curve);
  return profile;
}

// Works on its own copy. The first half is kept, so the bytes still begin like a real profile but
// end too early.
Bytes CutShort(Bytes profile) {
  profile.resize(profile.size() / 2);
  return profile;
}

// An empty profile stands for an untagged picture.
struct UntouchedCase {
  const char* name;
  SourceColours colours;
  Bytes profile;
};

class Untouched : public testing::TestWithParam<UntouchedCase> {};

// Rows that stay exactly as decoded: no transform at all.
TEST_P(Untouched, GiveNoTransform) {
  EXPECT_EQ(ColourTransform::ToSrgb(GetParam().colours, GetParam().profile), nullptr);
}

// Three reasons lead to null here: the colours already count as sRGB, the profile cannot be read,
// or it describes another kind of colours than the rows hold. The round brackets in Bytes(600,
// 0x41) matter: they make 600 equal bytes, where braces would make two.
INSTANTIATE_TEST_SUITE_P(
    ColourTransform, Untouched,
    testing::Values(
        UntouchedCase{"UntaggedRgb", SourceColours::kRgb, {}},
        UntouchedCase{"UntaggedGrey", SourceColours::kGrey, {}},
        UntouchedCase{"SrgbProfile", SourceColours::kRgb, picture_writers::SrgbProfile()},
        UntouchedCase{"GreyWithSrgbCurve", SourceColours::kGrey, SrgbCurveGreyProfile()},
        UntouchedCase{"ProfileLittleCmsRefuses", SourceColours::kRgb, Bytes(600, 0x41)},
        UntouchedCase{"ProfileCutShort", SourceColours::kRgb,
                      CutShort(picture_writers::AdobeRgbProfile())},
        UntouchedCase{"GreyProfileOnRgbRows", SourceColours::kRgb,
                      picture_writers::LinearGreyProfile()},
        UntouchedCase{"RgbProfileOnGreyRows", SourceColours::kGrey,
                      picture_writers::AdobeRgbProfile()}),
    [](const testing::TestParamInfo<UntouchedCase>& param) { return param.param.name; });

// Adobe RGB numbers shown as sRGB look washed out: converted, a muted green gets
// clearly more saturated, and pure green lands at sRGB's clipped pure green. Expected
// values from the two spaces' published primaries and curves.
TEST(ColourTransform, AdobeRgbBecomesSrgb) {
  const auto transform =
      ColourTransform::ToSrgb(SourceColours::kRgb, picture_writers::AdobeRgbProfile());
  ASSERT_NE(transform, nullptr);
  EXPECT_EQ(transform->inChannels(), 3);
  EXPECT_EQ(transform->outChannels(), 3);
  // In linear light sRGB red is about 1.398 times Adobe red minus 0.398 times Adobe green. Pure
  // green would thus give a negative red, which is clipped to 0. The muted green below gives
  // 0.054, close to the expected 67.
  ExpectNear(Convert(*transform, {0, 255, 0}), {0, 255, 0}, 2);
  ExpectNear(Convert(*transform, {100, 150, 100}), {67, 150, 97}, 3);
  ExpectNear(Convert(*transform, {255, 255, 255, 0, 0, 0}), {255, 255, 255, 0, 0, 0}, 1);
}

TEST(ColourTransform, RowsConvertInPlace) {
  const auto transform =
      ColourTransform::ToSrgb(SourceColours::kRgb, picture_writers::AdobeRgbProfile());
  ASSERT_NE(transform, nullptr);
  Pixels row;
  // The cast keeps the value modulo 256. As 37 is odd, the 300 bytes run through all 256 values
  // before repeating.
  for (int i = 0; i < 300; ++i) row.push_back(static_cast<std::uint8_t>(i * 37));
  // This must come before the in-place call, which overwrites the source row.
  const Pixels apart = Convert(*transform, row);
  transform->Apply(row.data(), row.data(), 100);
  EXPECT_EQ(row, apart);
}

// Grey maps to grey: a grey stored linearly (half the light at 128) is sRGB's 188.
TEST(ColourTransform, GreyProfileMapsToGrey) {
  const auto transform =
      ColourTransform::ToSrgb(SourceColours::kGrey, picture_writers::LinearGreyProfile());
  ASSERT_NE(transform, nullptr);
  EXPECT_EQ(transform->inChannels(), 1);
  EXPECT_EQ(transform->outChannels(), 1);
  ExpectNear(Convert(*transform, {0, 128, 255}), {0, 188, 255}, 1);
}

// The expected numbers follow (255 - ink) * (255 - black) / 255 for each channel. Half cyan with
// half black gives red 127 * 127 / 255 = 63, while green and blue, without ink of their own, stay
// at 127.
struct CmykCase {
  const char* name;
  Pixels cmyk;  // 0 is no ink
  Pixels rgb;
};

class PlainCmyk : public testing::TestWithParam<CmykCase> {};

// Without a profile: each ink takes its share of white paper's light, black of all three.
TEST_P(PlainCmyk, InksOverWhitePaper) {
  const auto transform = ColourTransform::ToSrgb(SourceColours::kCmyk, {});
  ASSERT_NE(transform, nullptr);
  EXPECT_EQ(transform->inChannels(), 4);
  EXPECT_EQ(transform->outChannels(), 3);
  EXPECT_EQ(Convert(*transform, GetParam().cmyk), GetParam().rgb);
}

// Adobe's files store every ink inverted, 255 for none.
TEST_P(PlainCmyk, AdobeInvertedInks) {
  const auto transform = ColourTransform::ToSrgb(SourceColours::kAdobeCmyk, {});
  ASSERT_NE(transform, nullptr);
  // Turning the same table round must give the same colours: half black becomes 255, 255, 255, 127
  // here and still has to come out as 127 in all three channels.
  Pixels inverted;
  for (std::uint8_t v : GetParam().cmyk) inverted.push_back(static_cast<std::uint8_t>(255 - v));
  EXPECT_EQ(Convert(*transform, inverted), GetParam().rgb);
}

INSTANTIATE_TEST_SUITE_P(
    ColourTransform, PlainCmyk,
    testing::Values(CmykCase{"NoInk", {0, 0, 0, 0}, {255, 255, 255}},
                    CmykCase{"Black", {0, 0, 0, 255}, {0, 0, 0}},
                    CmykCase{"Cyan", {255, 0, 0, 0}, {0, 255, 255}},
                    CmykCase{"MagentaAndYellow", {0, 255, 255, 0}, {255, 0, 0}},
                    CmykCase{"HalfBlack", {0, 0, 0, 128}, {127, 127, 127}},
                    CmykCase{"HalfCyanHalfBlack", {128, 0, 0, 128}, {63, 127, 127}}),
    [](const testing::TestParamInfo<CmykCase>& param) { return param.param.name; });

// The test profile prints red and blue exchanged: cyan ink shows as yellow only when the
// profile, not the plain arithmetic, is used.
TEST(ColourTransform, CmykThroughItsProfile) {
  const Bytes profile = picture_writers::SwappedInksCmykProfile();
  const auto transform = ColourTransform::ToSrgb(SourceColours::kCmyk, profile);
  ASSERT_NE(transform, nullptr);
  // Plain arithmetic would give 0, 255, 255 for the first pixel. The second has no ink and must
  // stay white within the tolerance.
  ExpectNear(Convert(*transform, {255, 0, 0, 0, 0, 0, 0, 0}), {255, 255, 0, 255, 255, 255}, 6);

  const auto adobe = ColourTransform::ToSrgb(SourceColours::kAdobeCmyk, profile);
  ASSERT_NE(adobe, nullptr);
  // This is full cyan in inverted form, so it shows that the inversion is undone on the profile's
  // way too.
  ExpectNear(Convert(*adobe, {0, 255, 255, 255}), {255, 255, 0}, 6);
}

TEST(ColourTransform, CmykWithAProfileThatDoesNotFitTakesThePlainWay) {
  // The first profile is readable but describes RGB, the second is just 300 equal bytes. Null
  // would not do as an answer here, because four ink channels still have to become three colour
  // channels.
  for (const Bytes& profile : {picture_writers::AdobeRgbProfile(), Bytes(300, 7)}) {
    const auto transform = ColourTransform::ToSrgb(SourceColours::kCmyk, profile);
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(Convert(*transform, {255, 0, 0, 0}), (Pixels{0, 255, 255}));
  }
}

}  // namespace
}  // namespace bj::imaging

/*
 * Checks BlendRowOntoWhite, which lays a row with alpha over white and drops the alpha channel.
 * The table cases compare exact bytes, once into a separate buffer and once with the result
 * written over the input. The last test decodes one PNG twice, with alpha kept and as shown, and
 * blends the first to get the second.
 */
#include <gtest/gtest.h>

#include <vector>

#include "imaging/core/alpha_blend.h"
#include "imaging/formats/png_reader.h"
#include "tests/imaging/picture_writers.h"

namespace bj::imaging {
namespace {

using Pixels = std::vector<std::uint8_t>;

struct BlendCase {
  const char* name;
  int channels;
  Pixels in;
  Pixels out;
};

class Blend : public testing::TestWithParam<BlendCase> {};

// Alpha 0 is white paper, 255 the colour itself, 128 half way between.
TEST_P(Blend, OntoWhiteWithAlphaAsCoverage) {
  const BlendCase& blend = GetParam();
  const int width = static_cast<int>(blend.in.size()) / blend.channels;
  Pixels out(blend.out.size());
  BlendRowOntoWhite(blend.in.data(), blend.channels, out.data(), width);
  EXPECT_EQ(out, blend.out);

  Pixels inPlace = blend.in;
  BlendRowOntoWhite(inPlace.data(), blend.channels, inPlace.data(), width);
  // The result has one channel fewer for each pixel, so old input bytes remain behind it and are
  // cut off before the comparison.
  inPlace.resize(blend.out.size());
  EXPECT_EQ(inPlace, blend.out);
}

// Worked example from the second case: grey 200 at alpha 64 gives (200 * 64 + 255 * 191) / 255,
// which is 241.
INSTANTIATE_TEST_SUITE_P(
    AlphaBlend, Blend,
    testing::Values(BlendCase{"Rgba",
                              4,
                              {10, 20, 30, 0, 10, 20, 30, 128, 10, 20, 30, 255},
                              {255, 255, 255, 132, 137, 142, 10, 20, 30}},
                    BlendCase{"GreyAlpha", 2, {0, 0, 0, 128, 0, 255, 200, 64}, {255, 127, 0, 241}}),
    [](const testing::TestParamInfo<BlendCase>& param) { return param.param.name; });

// The conversion's blend is the picture loader's: a PNG with transparent, half and
// opaque areas shows as the loader draws it.
TEST(AlphaBlend, SameAsThePictureLoader) {
  const picture_writers::Bytes png = picture_writers::MakeRgbaPng(
      4, 1, {200, 40, 10, 0, 200, 40, 10, 128, 200, 40, 10, 255, 0, 90, 250, 77});
  const auto shown = DecodePng(png, PngUse::AsShown);
  const auto stored = DecodePng(png, PngUse::KeepAlpha);
  ASSERT_TRUE(shown);
  ASSERT_TRUE(stored);
  ASSERT_EQ(shown->channels, 3);
  Pixels blended(static_cast<std::size_t>(stored->width) * 3);
  BlendRowOntoWhite(stored->pixels.data(), 4, blended.data(), stored->width);
  EXPECT_EQ(blended, Pixels(shown->pixels.begin(), shown->pixels.end()));
}

}  // namespace
}  // namespace bj::imaging

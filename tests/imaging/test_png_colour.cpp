// A PNG's colours come out as a browser shows them: through its iCCP profile, else as
// sRGB for an sRGB chunk, else by its gAMA (with its cHRM's primaries). The gAMA of 1/2.2
// that editors write for sRGB leaves the stored numbers exactly as they are.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>

#include "imaging/formats/png_reader.h"
#include "tests/imaging/browser_colours.h"
#include "tests/imaging/picture_writers.h"

namespace bj::imaging {
namespace {

namespace bc = browser_colours;
using picture_writers::Bytes;

// Black, white, greys and colours, the darkest where a curve moves numbers most: one
// row, as grey (the first sample of each) or RGB.
using Colour = std::array<std::uint8_t, 3>;
constexpr Colour kColours[] = {{0, 0, 0},       {255, 255, 255}, {10, 10, 10},
                               {128, 128, 128}, {200, 100, 50},  {60, 140, 90},
                               {30, 30, 200},   {240, 230, 20},  {90, 5, 160}};
constexpr int kWidth = static_cast<int>(std::size(kColours));

struct ColourCase {
  const char* name;
  int channels;  // 1 grey, 3 RGB, 4 RGB with every pixel opaque
  double gamma;  // the gAMA chunk's; 0 for none
  std::optional<bc::Chromaticities> chrm;
  bool srgbChunk;
  bool srgbProfile;  // an iCCP chunk of Little CMS's sRGB profile
  // What a browser shows: the stored numbers as the light raised to this gamma, in
  // these primaries; 0 for the stored numbers themselves.
  double shownGamma;
  bc::Chromaticities shownPrimaries;
};

void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.name; }

Bytes StoredPixels(int channels) {
  Bytes pixels;
  for (const auto& colour : kColours) {
    if (channels == 1) {
      pixels.push_back(colour[0]);
    } else {
      pixels.insert(pixels.end(), colour.begin(), colour.end());
      if (channels == 4) pixels.push_back(255);
    }
  }
  return pixels;
}

Bytes MakePng(const ColourCase& c) {
  Bytes png =
      picture_writers::EncodePng(StoredPixels(c.channels), kWidth, 1, c.channels, 8, c.gamma,
                                 c.srgbProfile ? picture_writers::SrgbProfile() : Bytes{});
  if (c.chrm) png = bc::WithChunk(png, "cHRM", bc::ChrmData(*c.chrm));
  if (c.srgbChunk) png = bc::WithChunk(png, "sRGB", {0});
  return png;
}

class PngColours : public testing::TestWithParam<ColourCase> {};

TEST_P(PngColours, DecodeAsABrowserShowsThem) {
  const ColourCase& c = GetParam();
  const auto decoded = DecodePng(MakePng(c), PngUse::AsShown);
  ASSERT_TRUE(decoded);
  const int channels = c.channels == 1 ? 1 : 3;
  ASSERT_EQ(decoded->channels, channels);
  ASSERT_EQ(decoded->width, kWidth);
  for (int x = 0; x < kWidth; ++x) {
    const auto& stored = kColours[x];
    const std::uint8_t* got = &decoded->pixels[static_cast<std::size_t>(x * channels)];
    for (int i = 0; i < channels; ++i) {
      if (c.shownGamma == 0) {
        EXPECT_EQ(got[i], stored[static_cast<std::size_t>(i)]) << "pixel " << x << ", sample " << i;
        continue;
      }
      const double shown = channels == 1 ? bc::ShownGrey(stored[0], c.shownGamma)
                                         : bc::ShownRgb(stored, c.shownGamma, c.shownPrimaries)[i];
      EXPECT_NEAR(got[i], shown, 1.5) << "pixel " << x << ", sample " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, PngColours,
    testing::Values(
        ColourCase{"Gamma08", 3, 0.8, {}, false, false, 0.8, bc::kSrgb},
        ColourCase{"Gamma08OpaqueAlpha", 4, 0.8, {}, false, false, 0.8, bc::kSrgb},
        ColourCase{"Gamma08Grey", 1, 0.8, {}, false, false, 0.8, bc::kSrgb},
        ColourCase{"Gamma08WiderPrimaries", 3, 0.8, bc::kDisplayP3, false, false, 0.8,
                   bc::kDisplayP3},
        // A cHRM says nothing of a grey's colours.
        ColourCase{"Gamma08GreyWithPrimaries", 1, 0.8, bc::kDisplayP3, false, false, 0.8,
                   bc::kSrgb},
        // 1/2.2 with sRGB's primaries is sRGB: no transform, the numbers as stored.
        ColourCase{"EditorsGamma", 3, 1 / 2.2, {}, false, false, 0, {}},
        ColourCase{"EditorsGammaGrey", 1, 1 / 2.2, {}, false, false, 0, {}},
        ColourCase{"GammaWithinLibpngThreshold", 3, 0.44, {}, false, false, 0, {}},
        ColourCase{"EditorsGammaWithSrgbPrimaries", 3, 1 / 2.2, bc::kSrgb, false, false, 0, {}},
        // ... but with wider primaries its colours move, the curve its own.
        ColourCase{"EditorsGammaWiderPrimaries", 3, 1 / 2.2, bc::kDisplayP3, false, false, 1 / 2.2,
                   bc::kDisplayP3},
        ColourCase{"PrimariesWithoutGamma", 3, 0, bc::kDisplayP3, false, false, 0, {}},
        ColourCase{"IccpOverGamma", 3, 0.8, {}, false, true, 0, {}},
        ColourCase{"SrgbChunkOverGamma", 3, 0.8, bc::kDisplayP3, true, false, 0, {}},
        ColourCase{"NoColourChunks", 3, 0, {}, false, false, 0, {}}),
    [](const testing::TestParamInfo<ColourCase>& param) { return std::string(param.param.name); });

// An icon's image is drawn as stored, whatever its chunks say.
TEST(PngColours, IconImageKeepsItsNumbers) {
  const ColourCase gamma08{"Gamma08", 3, 0.8, {}, false, false, 0.8, bc::kSrgb};
  const auto decoded = DecodePng(MakePng(gamma08), PngUse::KeepAlpha);
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->channels, 4);
  for (int x = 0; x < kWidth; ++x) {
    const auto& stored = kColours[x];
    const std::uint8_t* got = &decoded->pixels[static_cast<std::size_t>(x * 4)];
    EXPECT_EQ(Bytes(got, got + 3), Bytes(stored.begin(), stored.end())) << "pixel " << x;
  }
}

}  // namespace
}  // namespace bj::imaging

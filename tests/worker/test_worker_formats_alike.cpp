// Every format the program reads is the same picture to every path a job takes: converted
// at its own size, and redrawn to a smaller size first. Both go through one reader
// table, so a file that converts one way converts the other, with the same colours.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/imaging/heif_webp_writers.h"
#include "tests/imaging/picture_writers.h"
#include "tests/worker/worker_harness.h"

namespace {

using namespace worker_harness;
namespace fx = picture_writers;

constexpr int kWidth = 48;
constexpr int kHeight = 32;

fx::Bytes MakeIconOfType(int type) {
  const fx::Indexed quadrants = fx::Quadrants(kWidth, kHeight);
  const std::vector<bool> opaque(static_cast<std::size_t>(kWidth * kHeight), false);
  return fx::MakeIcon({{kWidth, kHeight, fx::MakeIconDib(quadrants, 24, opaque)}}, type);
}

// Two colours in the quadrants' layout, for the formats of two colours.
fx::Indexed BlackAndWhiteQuadrants() {
  fx::Indexed picture = fx::Quadrants(kWidth, kHeight);
  for (std::uint8_t& index : picture.indexes) index = index % 2;
  picture.palette = {{0, 0, 0}, {255, 255, 255}};
  return picture;
}

struct FormatCase {
  const char* name;
  const char* fileName;
  std::function<fx::Bytes()> make;
};

void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

class FormatsAlike : public WorkerTest, public testing::WithParamInterface<FormatCase> {};

TEST_P(FormatsAlike, ConvertsTheSamePictureAtItsOwnSizeAndResized) {
  const std::string source = in_ + GetParam().fileName;
  WriteBytes(source, GetParam().make());
  // Resized to one pixel narrower than the picture, or at its own size.
  const fx::Decoded own = ConvertInto(source, out_ + "own/", false, kWidth - 1);
  const fx::Decoded resized = ConvertInto(source, out_ + "resized/", true, kWidth - 1);
  ASSERT_EQ(own.width, kWidth);
  ASSERT_EQ(resized.width, kWidth - 1);
  // Each quadrant's middle, in both.
  for (const auto& [qx, qy] :
       {std::pair{1, 1}, std::pair{3, 1}, std::pair{1, 3}, std::pair{3, 3}}) {
    const fx::Rgb a = fx::PixelAt(own, own.width * qx / 4, own.height * qy / 4);
    const fx::Rgb b = fx::PixelAt(resized, resized.width * qx / 4, resized.height * qy / 4);
    EXPECT_NEAR(a.r, b.r, 12) << qx << "," << qy;
    EXPECT_NEAR(a.g, b.g, 12) << qx << "," << qy;
    EXPECT_NEAR(a.b, b.b, 12) << qx << "," << qy;
  }
  EXPECT_EQ(Box(), SuccessLine(7, out_ + "own/picture.jpg") +
                       SuccessLine(7, out_ + "resized/picture.jpg"));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FormatsAlike,
    testing::Values(
        FormatCase{"Bmp", "picture.bmp",
                   [] { return fx::MakeBmp(fx::Quadrants(kWidth, kHeight), {24}); }},
        FormatCase{
            "BitmapArray", "picture.bmp",
            [] { return fx::MakeBitmapArray(fx::MakeBmp(fx::Quadrants(kWidth, kHeight), {24})); }},
        FormatCase{"Icon", "picture.ico", [] { return MakeIconOfType(1); }},
        FormatCase{"Cursor", "picture.cur", [] { return MakeIconOfType(2); }},
        FormatCase{"PcxRgb", "picture.pcx",
                   [] { return fx::MakePcx(fx::Quadrants(kWidth, kHeight), "rgb24"); }},
        FormatCase{"PcxOneBit", "picture.pcx",
                   [] { return fx::MakePcx(BlackAndWhiteQuadrants(), "mono"); }},
        FormatCase{"Png", "picture.png", [] { return fx::MakePng(kWidth, kHeight, 3); }},
        FormatCase{"Gif", "picture.gif",
                   [] { return fx::MakeGif(fx::Quadrants(kWidth, kHeight)); }},
        // Its transparent strip at the right shows white both ways.
        FormatCase{"GifWithTransparentEdge", "picture.gif",
                   [] {
                     return fx::MakeGif(fx::Quadrants(kWidth - 8, kHeight), 7, kWidth, kHeight, 0,
                                        0);
                   }},
        FormatCase{"Tiff", "picture.tif", [] { return MakeTiff(kWidth, kHeight); }},
        FormatCase{"Jpeg", "picture.jpg", [] { return fx::MakeJpeg(kWidth, kHeight, 3, 95); }},
        FormatCase{"Webp", "picture.webp", [] { return fx::MakeWebp(kWidth, kHeight); }}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace

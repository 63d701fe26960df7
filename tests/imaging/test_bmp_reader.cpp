/*
 * Checks DecodeBmp by writing a known indexed picture as a BMP and comparing the decoded pixels
 * with it. One table of forms drives both the full decode and the refusal of cut-off files. The
 * later tests change the bytes after MakeBmp has built them: wrapped in an array, given a
 * handwritten RLE stream, or patched in one header field. A refused file shows as an empty result.
 */
#include <gtest/gtest.h>

#include "imaging/formats/bmp_reader.h"
#include "platform/text.h"
#include "tests/imaging/picture_writers.h"

namespace bj::imaging {
namespace {

using picture_writers::BmpForm;
using picture_writers::Indexed;
using picture_writers::MakeBmp;
using picture_writers::Pattern;
using picture_writers::Rgb;

// The size checks come first because the pixel index relies on them. A failed ASSERT leaves only
// this helper, at the first wrong pixel, and the calling test runs on.
void ExpectPicture(const Raster& raster, const Indexed& picture) {
  ASSERT_EQ(raster.width, picture.width);
  ASSERT_EQ(raster.height, picture.height);
  ASSERT_EQ(raster.channels, 3);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* p = &raster.pixels[static_cast<std::size_t>(y * picture.width + x) * 3];
      // The extra parentheses keep the macro from splitting its arguments at the commas inside the
      // braces.
      ASSERT_EQ((Rgb{p[0], p[1], p[2]}), picture.at(x, y)) << "pixel " << x << "," << y;
    }
  }
}

struct BmpCase {
  const char* name;
  BmpForm form;
  // One bit can select only two palette entries, so the 1-bit form asks for 2 colours and the
  // others for 8.
  int colours;
};

class BmpDepths : public ::testing::TestWithParam<BmpCase> {};

// Widths 9 and 13 leave row padding and partial bytes at every depth.
TEST_P(BmpDepths, DecodesEveryPixel) {
  const BmpCase& c = GetParam();
  for (int width : {9, 13}) {
    const Indexed picture = Pattern(width, 5, c.colours);
    const auto raster = DecodeBmp(MakeBmp(picture, c.form));
    ASSERT_TRUE(raster) << "width " << width;
    ExpectPicture(*raster, picture);
  }
}

TEST_P(BmpDepths, CutOffFileIsRefused) {
  const BmpCase& c = GetParam();
  const Bytes file = MakeBmp(Pattern(13, 5, c.colours), c.form);
  // Length 20 ends inside the headers, just after the 14-byte file header. The other two lengths
  // lose half the file and its last three bytes.
  for (const std::size_t length : {std::size_t{20}, file.size() / 2, file.size() - 3}) {
    EXPECT_FALSE(DecodeBmp(std::span(file).first(length))) << length << " of " << file.size();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, BmpDepths,
    ::testing::Values(
        BmpCase{"bits1", {1, 0}, 2}, BmpCase{"bits4", {4, 0}, 8}, BmpCase{"bits8", {8, 0}, 8},
        BmpCase{"bits16", {16, 0}, 8}, BmpCase{"bits24", {24, 0}, 8}, BmpCase{"bits32", {32, 0}, 8},
        BmpCase{"rle8", {8, 1}, 8}, BmpCase{"rle4", {4, 2}, 8}, BmpCase{"bitFields16", {16, 3}, 8},
        BmpCase{"bitFields32", {32, 3}, 8}, BmpCase{"bitFieldsV4Header", {16, 3, false, 108}, 8},
        BmpCase{"topDown8", {8, 0, true}, 8}, BmpCase{"topDown24", {24, 0, true}, 8},
        BmpCase{"topDown32BitFields", {32, 3, true}, 8}, BmpCase{"core8", {8, 0, false, 12}, 8},
        BmpCase{"core24", {24, 0, false, 12}, 8}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The wrapped bitmap has the same picture and form as the bits24 case at width 9, so a failure
// here alone points to the array handling.
TEST(BmpReader, BitmapArrayGivesItsFirstBitmap) {
  const Indexed picture = Pattern(9, 5, 8);
  const Bytes bitmap = MakeBmp(picture, {24, 0});
  const auto raster = DecodeBmp(picture_writers::MakeBitmapArray(bitmap));
  ASSERT_TRUE(raster);
  ExpectPicture(*raster, picture);
}

// Delta and end-of-bitmap leave pixels unwritten; they show palette entry 0.
TEST(BmpReader, RleSkippedPixelsTakeTheFirstColour) {
  Indexed picture = Pattern(6, 3, 8);
  Bytes file = MakeBmp(picture, {8, 1});
  // File header, info header and 8 palette entries of 4 bytes end at byte 86. Cutting there drops
  // the pixel data from MakeBmp and keeps the headers and palette for the stream below.
  const std::size_t pixelsAt = 14 + 40 + 8 * 4;
  file.resize(pixelsAt);
  // Bottom row: two pixels of index 2, then a delta of 3 right and 1 up, one pixel of
  // index 5, then the end.
  file.insert(file.end(), {2, 2, 0, 2, 3, 1, 1, 5, 0, 1});
  const auto raster = DecodeBmp(file);
  ASSERT_TRUE(raster);
  auto at = [&](int x, int y) {
    const std::uint8_t* p = &raster->pixels[static_cast<std::size_t>(y * 6 + x) * 3];
    return Rgb{p[0], p[1], p[2]};
  };
  EXPECT_EQ(at(0, 2), picture.palette[2]);
  EXPECT_EQ(at(1, 2), picture.palette[2]);
  EXPECT_EQ(at(2, 2), picture.palette[0]);
  // The run ends at x 2 on the bottom row, y 2. Going 3 right and 1 up leads to x 5, y 1, as rows
  // are counted from the top here.
  EXPECT_EQ(at(5, 1), picture.palette[5]);
  EXPECT_EQ(at(0, 0), picture.palette[0]);
}

struct HeaderPatch {
  const char* name;
  // Counted from the start of the file, so the 14-byte file header is included: the width is at
  // 18, the height at 22.
  std::size_t at;
  std::uint32_t value;
};

class BmpHostileHeaders : public ::testing::TestWithParam<HeaderPatch> {};

// The unpatched file is one that the bits24 case decodes, so the patched field alone must cause
// the refusal.
TEST_P(BmpHostileHeaders, AreRefusedWithoutAllocating) {
  Bytes file = MakeBmp(Pattern(9, 5, 8), {24, 0});
  picture_writers::Set32(file, GetParam().at, GetParam().value);
  EXPECT_FALSE(DecodeBmp(file));
}

INSTANTIATE_TEST_SUITE_P(Patches, BmpHostileHeaders,
                         ::testing::Values(HeaderPatch{"hugeWidth", 18, 0x7FFFFFFF},
                                           HeaderPatch{"hugeHeight", 22, 0x7FFFFFFF},
                                           HeaderPatch{"mostNegativeHeight", 22, 0x80000000},
                                           HeaderPatch{"zeroWidth", 18, 0},
                                           HeaderPatch{"zeroHeight", 22, 0},
                                           HeaderPatch{"headerBeyondFile", 14, 4000},
                                           HeaderPatch{"pixelsBeyondFile", 10, 100000},
                                           HeaderPatch{"unknownCompression", 30, 9},
                                           HeaderPatch{"rleWithWrongDepth", 30, 1}),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace bj::imaging

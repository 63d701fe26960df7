/*
 * Checks loading pictures of every supported format from bytes and from paths, along with the size
 * queries PictureWidth and PictureHeight. Most tests build a small file from an Indexed pattern
 * with the picture writers, load it and compare it pixel by pixel through ExpectPicture; JPEG is
 * lossy, so it is compared at quadrant centres within a tolerance instead. Tables of cases cover
 * the formats, files that are no picture and the JPEG scales. The last tests change files between
 * calls and load from several threads, to see that answers follow the file on disk.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "imaging/draw/picture.h"
#include "imaging/formats/picture_readers.h"
#include "imaging/jpeg/jpeg_reader.h"
#include "tests/imaging/picture_writers.h"
#include "tests/imaging/test_folder.h"

namespace bj::imaging {
namespace {

namespace fx = picture_writers;
using fx::Indexed;
using fx::Rgb;

// Expands the palette picture row by row from the top into four bytes a pixel, all with the same
// alpha; callers that need holes overwrite the alpha bytes afterwards.
std::vector<std::uint8_t> Rgba(const Indexed& picture, std::uint8_t alpha = 255) {
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const Rgb c = picture.at(x, y);
      rgba.insert(rgba.end(), {c.r, c.g, c.b, alpha});
    }
  }
  return rgba;
}

// Grey rasters hold one value a pixel, which is repeated so that they compare with RGB pictures.
Rgb PixelAt(const Raster& raster, int x, int y) {
  const std::uint8_t* p =
      &raster.pixels[static_cast<std::size_t>(y * raster.width + x) * raster.channels];
  if (raster.channels < 3) return Rgb{p[0], p[0], p[0]};
  return Rgb{p[0], p[1], p[2]};
}

// Valid just for rasters of four channels, where alpha is the last byte of each pixel; callers
// check the channel count first.
std::uint8_t AlphaAt(const Raster& raster, int x, int y) {
  return raster.pixels[static_cast<std::size_t>(y * raster.width + x) * 4 + 3];
}

// Every pixel exactly as the picture, where `transparent` (if given) says alpha 0.
void ExpectPicture(const Picture* loaded, const Indexed& picture,
                   const std::vector<bool>& transparent = {}) {
  // A failed ASSERT leaves this helper but not the test that called it, so the caller carries on.
  ASSERT_NE(loaded, nullptr);
  const Raster& raster = *loaded->raster;
  ASSERT_EQ(raster.width, picture.width);
  ASSERT_EQ(raster.height, picture.height);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const bool clear =
          !transparent.empty() && transparent[static_cast<std::size_t>(y * picture.width + x)];
      if (raster.channels == 4) {
        ASSERT_EQ(AlphaAt(raster, x, y), clear ? 0 : 255) << x << "," << y;
      }
      // The colour beneath a fully transparent pixel is not seen, so it is not compared.
      if (!clear) {
        ASSERT_EQ(PixelAt(raster, x, y), picture.at(x, y)) << x << "," << y;
      }
    }
  }
}

// The left column and every fourth diagonal are clear: in row 0 x = 0, 1, 5, 9 and 13, in row 1 x
// = 0, 4, 8 and 12. The pattern has no symmetry that would hide a mask read upside down or
// mirrored.
std::vector<bool> Holes(const Indexed& picture) {
  std::vector<bool> holes;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) holes.push_back(x == 0 || (x + y) % 4 == 1);
  }
  return holes;
}

// ---- every format, by content ----

struct FormatCase {
  const char* name;
  const char* fileName;  // deliberately the wrong extension
  // Called inside the tests, so the file's bytes are made when a test runs and not while the cases
  // are being listed.
  std::function<Bytes()> make;
  Indexed expected;
  std::vector<bool> transparent;
};

std::vector<FormatCase> FormatCases() {
  // 13 pixels is an awkward width on purpose of the row layouts: 8-bit BMP rows are padded from 13
  // to 16 bytes, and one-bit rows end inside their second byte.
  const Indexed eight = fx::Pattern(13, 7, 8);
  const Indexed two = fx::Pattern(13, 7, 2);
  Indexed ega = fx::Pattern(13, 7, 8);
  // The same eight colours serve to make the EGA file and to check it, so the comparison is exact.
  ega.palette = {{0, 0, 0},    {0, 0, 0xAA},    {0, 0xAA, 0},    {0, 0xAA, 0xAA},
                 {0xAA, 0, 0}, {0xAA, 0, 0xAA}, {0xAA, 0x55, 0}, {0xAA, 0xAA, 0xAA}};
  Indexed mono = two;
  // A one-bit PCX is expected in black and white although it is made from the pattern with its own
  // palette. Both colours also turn into grey without loss, which suits the grey PNG.
  mono.palette = {{0, 0, 0}, {255, 255, 255}};
  const Indexed icon = fx::Pattern(16, 16, 8);
  const Indexed small = fx::Pattern(8, 8, 8);
  const std::vector<bool> holes = Holes(icon);
  const std::vector<bool> none(16 * 16, false);
  return {
      {"bmp",
       "bmp.png",
       [=] {
         return fx::MakeBmp(eight, {8, 0});
       },
       eight,
       {}},
      {"bitmapArray",
       "array.png",
       [=] { return fx::MakeBitmapArray(fx::MakeBmp(eight, {24, 0})); },
       eight,
       {}},
      {"pngRgb",
       "png.jpg",
       [=] { return fx::MakeRgbaPng(13, 7, Rgba(eight), PNG_COLOR_TYPE_RGB); },
       eight,
       {}},
      {"pngInterlaced",
       "interlaced.gif",
       [=] { return fx::MakeRgbaPng(13, 7, Rgba(eight), PNG_COLOR_TYPE_RGB, true); },
       eight,
       {}},
      {"pngGrey",
       "grey.bmp",
       [=] { return fx::MakeRgbaPng(13, 7, Rgba(mono), PNG_COLOR_TYPE_GRAY); },
       mono,
       {}},
      {"gif", "gif.png", [=] { return fx::MakeGif(eight); }, eight, {}},
      {"gifInterlaced",
       "interlaced.jpg",
       [=] { return fx::MakeGif(eight, -1, 0, 0, 0, 0, true); },
       eight,
       {}},
      {"iconBitmapMask", "icon.png",
       [=] {
         // The small image comes first, so a reader that simply takes the first entry fails.
         return fx::MakeIcon({{8, 8, fx::MakeIconDib(small, 24, std::vector<bool>(64, false))},
                              {16, 16, fx::MakeIconDib(icon, 24, holes)}});
       },
       icon, holes},
      {"iconAlpha", "alpha.jpg",
       [=] {
         return fx::MakeIcon({{16, 16, fx::MakeIconDib(icon, 32, holes, true)}});
       },
       icon, holes},
      {"iconPng", "pngicon.bmp",
       [=] {
         auto rgba = Rgba(icon);
         // The alpha of pixel i is at byte 4 * i + 3; a hole gets 0 and the rest 255.
         for (std::size_t i = 0; i < holes.size(); ++i) rgba[i * 4 + 3] = holes[i] ? 0 : 255;
         return fx::MakeIcon({{16, 16, fx::MakeRgbaPng(16, 16, rgba, PNG_COLOR_TYPE_RGB_ALPHA)}});
       },
       icon, holes},
      {"cursor", "cursor.png",
       [=] {
         // In this file format type 2 marks a cursor where an icon has 1; the images are stored
         // the same way.
         return fx::MakeIcon({{16, 16, fx::MakeIconDib(icon, 24, none)}}, 2);
       },
       icon, none},
      {"pcxPalette", "pcx.jpg", [=] { return fx::MakePcx(eight, "palette8"); }, eight, {}},
      {"pcxRgb", "pcx24.png", [=] { return fx::MakePcx(eight, "rgb24"); }, eight, {}},
      {"pcxMono", "mono.bmp", [=] { return fx::MakePcx(two, "mono"); }, mono, {}},
      {"pcxEga", "ega.gif", [=] { return fx::MakePcx(ega, "ega"); }, ega, {}},
  };
}

class LoaderFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(LoaderFormats, LoadsFromBytesWithEveryPixel) {
  const FormatCase& c = GetParam();
  const PictureHandle picture = LoadPictureFromBytes(c.make());
  ExpectPicture(picture.get(), c.expected, c.transparent);
}

TEST_P(LoaderFormats, RecognisesTheFileByContentNotName) {
  const FormatCase& c = GetParam();
  // A folder named after the case keeps the files of different cases apart.
  const auto folder = TestFolder(std::string("loader_") + c.name);
  const auto path = folder / c.fileName;
  fx::WriteBytes(path, c.make());
  // The size is asked for before the picture has been loaded, so it cannot depend on an earlier
  // load.
  EXPECT_EQ(PictureWidth(path.string()), c.expected.width);
  EXPECT_EQ(PictureHeight(path.string()), c.expected.height);
  const PictureHandle picture = LoadPicture(path.string());
  ExpectPicture(picture.get(), c.expected, c.transparent);
}

// Cut inside the header, and in the middle of the pixels: no picture, and no size.
TEST_P(LoaderFormats, CutOffFileIsNoPicture) {
  const FormatCase& c = GetParam();
  const Bytes whole = c.make();
  const auto folder = TestFolder(std::string("loader_cut_") + c.name);
  // At half length the header may well be intact, yet the size must still be 0. JPEG behaves
  // differently and is tested separately further down.
  for (const std::size_t length : {std::size_t{12}, whole.size() / 2}) {
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_EQ(LoadPictureFromBytes(cut), nullptr) << length << " of " << whole.size();
    const auto path = folder / ("cut" + std::to_string(length));
    fx::WriteBytes(path, cut);
    EXPECT_EQ(PictureWidth(path.string()), 0) << length;
    EXPECT_EQ(PictureHeight(path.string()), 0) << length;
    EXPECT_EQ(LoadPicture(path.string()), nullptr) << length;
  }
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Formats, LoaderFormats, ::testing::ValuesIn(FormatCases()),
                         [](const auto& tested) { return std::string(tested.param.name); });

// ---- what is no picture ----

struct NotPictureCase {
  const char* name;
  Bytes bytes;
};

class NotPictures : public ::testing::TestWithParam<NotPictureCase> {};

TEST_P(NotPictures, HaveNoSize) {
  const auto folder = TestFolder(std::string("not_") + GetParam().name);
  const auto path = folder / "file.jpg";
  fx::WriteBytes(path, GetParam().bytes);
  EXPECT_EQ(LoadPictureFromBytes(GetParam().bytes), nullptr);
  EXPECT_EQ(PictureWidth(path.string()), 0);
  EXPECT_EQ(PictureHeight(path.string()), 0);
  EXPECT_EQ(LoadPicture(path.string()), nullptr);
}

// Several cases begin like a real format and then break it: a BMP of seven bytes, an icon whose
// image count is 0, a GIF that is neither 87a nor 89a, and a PCX of an unknown version.
INSTANTIATE_TEST_SUITE_P(
    Files, NotPictures,
    ::testing::Values(NotPictureCase{"empty", {}},
                      NotPictureCase{"sevenBytesOfBmp", {'B', 'M', 0, 0, 0, 0, 0}},
                      NotPictureCase{"text",
                                     {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}},
                      NotPictureCase{"iconWithoutImages", {0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
                      NotPictureCase{"gif88", {'G', 'I', 'F', '8', '8', 'a', 1, 0, 1, 0}},
                      NotPictureCase{"pcxVersion6", {0x0A, 6, 1, 8, 0, 0, 0, 0, 0, 0}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(PictureLoader, MissingFileFolderAndEmptyPathHaveNoSize) {
  const auto folder = TestFolder("missing");
  // An absent file, a folder and an empty string must all be answered quietly with 0 or null.
  for (const std::string& path :
       {(folder / "absent.png").string(), folder.string(), std::string()}) {
    EXPECT_EQ(PictureWidth(path), 0) << path;
    EXPECT_EQ(PictureHeight(path), 0) << path;
    EXPECT_EQ(LoadPicture(path), nullptr) << path;
  }
}

TEST(PictureLoader, ReadsAPathOfChineseCharacters) {
  const auto folder = TestFolder("chinese");
  // The UTF-8 literal fixes the name on disk independently of the encoding of ordinary strings, so
  // the queries below succeed when the path is converted correctly.
  fx::WriteBytes(folder / std::filesystem::path(u8"图片.png"),
                 fx::MakeBmp(fx::Pattern(9, 4, 8), {24, 0}));
  // The program's own text of the name is GB18030.
  const Text path = Text(reinterpret_cast<const char*>(folder.u8string().c_str())) + "/图片.png";
  EXPECT_EQ(PictureWidth(path), 9);
  EXPECT_EQ(PictureHeight(path), 4);
}

// ---- transparency ----

TEST(PictureLoader, PngAlphaIsBlendedOntoWhite) {
  // Red clear, blue opaque, black half covered; grey with alpha the same way.
  const std::vector<std::uint8_t> rgba = {255, 0, 0, 0, 0, 0, 255, 255, 0, 0, 0, 128};
  const PictureHandle colour =
      LoadPictureFromBytes(fx::MakeRgbaPng(3, 1, rgba, PNG_COLOR_TYPE_RGB_ALPHA));
  ASSERT_NE(colour, nullptr);
  ASSERT_EQ(colour->raster->channels, 3);
  // Over white a pixel becomes (colour * alpha + 255 * (255 - alpha)) / 255: red at alpha 0 turns
  // white, blue at 255 stays, and black at 128 gives 127.
  EXPECT_EQ(PixelAt(*colour->raster, 0, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(PixelAt(*colour->raster, 1, 0), (Rgb{0, 0, 255}));
  EXPECT_EQ(PixelAt(*colour->raster, 2, 0), (Rgb{127, 127, 127}));

  const PictureHandle grey =
      LoadPictureFromBytes(fx::MakeRgbaPng(3, 1, rgba, PNG_COLOR_TYPE_GRAY_ALPHA));
  ASSERT_NE(grey, nullptr);
  ASSERT_EQ(grey->raster->channels, 1);
  // The blue pixel is expected as 0, which is its red value and not the brightness of blue.
  EXPECT_EQ(grey->raster->pixels, (PixelBytes{255, 0, 127}));
}

TEST(PictureLoader, GifTransparencyAndUncoveredScreenLetThroughWhatIsUnder) {
  const Indexed picture = fx::Pattern(6, 4, 8);
  // A 10 x 8 screen, the frame at (3, 2), colour index 0 transparent.
  const PictureHandle loaded = LoadPictureFromBytes(fx::MakeGif(picture, 0, 10, 8, 3, 2));
  ASSERT_NE(loaded, nullptr);
  const Raster& raster = *loaded->raster;
  // The raster takes the size of the screen, not of the 6 x 4 frame.
  ASSERT_EQ(raster.width, 10);
  ASSERT_EQ(raster.height, 8);
  ASSERT_EQ(raster.channels, 4);
  // The frame covers x 3 to 8 and y 2 to 5, so both corners lie outside it and must be clear.
  EXPECT_EQ(AlphaAt(raster, 0, 0), 0);
  EXPECT_EQ(AlphaAt(raster, 9, 7), 0);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      // Transparency goes by the colour index, not by the colour; frame pixel (x, y) is found at
      // (x + 3, y + 2) on the screen.
      const bool clear = picture.indexes[static_cast<std::size_t>(y * 6 + x)] == 0;
      EXPECT_EQ(AlphaAt(raster, x + 3, y + 2), clear ? 0 : 255);
      if (!clear) {
        EXPECT_EQ(PixelAt(raster, x + 3, y + 2), picture.at(x, y));
      }
    }
  }
}

TEST(PictureLoader, IconTakesItsLargestImage) {
  const Indexed big = fx::Pattern(32, 32, 8);
  const Indexed small = fx::Pattern(16, 16, 3);
  // The largest image is neither first nor last, and the last one has more bits a pixel, so
  // position or colour depth cannot decide the choice.
  const Bytes file =
      fx::MakeIcon({{16, 16, fx::MakeIconDib(small, 24, std::vector<bool>(256, false))},
                    {32, 32, fx::MakeIconDib(big, 24, std::vector<bool>(1024, false))},
                    {16, 16, fx::MakeIconDib(small, 32, std::vector<bool>(256, false), true)}});
  const PictureHandle loaded = LoadPictureFromBytes(file);
  ExpectPicture(loaded.get(), big, std::vector<bool>(1024, false));
}

// ---- JPEG ----

void ExpectQuadrants(const Raster& raster, int tolerance) {
  const int w = raster.width;
  const int h = raster.height;
  // The centres are far from the borders between quadrants, where compression blurs the colours.
  // For 35 x 39 they are at x 8 and 26, y 9 and 29.
  const std::pair<int, int> centres[] = {
      {w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}};
  for (const auto& [x, y] : centres) {
    const Rgb got = PixelAt(raster, x, y);
    // The wanted colour is worked out from the raster's own size, so the check also holds for
    // scaled pictures.
    const Rgb want = fx::QuadrantColour(x, y, w, h);
    EXPECT_NEAR(got.r, want.r, tolerance) << x << "," << y;
    EXPECT_NEAR(got.g, want.g, tolerance) << x << "," << y;
    EXPECT_NEAR(got.b, want.b, tolerance) << x << "," << y;
  }
}

TEST(PictureLoader, JpegOfOddSizeBaselineAndProgressive) {
  for (const bool progressive : {false, true}) {
    // Neither 35 nor 39 is a multiple of 8, so the last blocks of each row and column are only
    // partly used.
    const PictureHandle loaded = LoadPictureFromBytes(fx::MakeJpeg(35, 39, 3, 95, progressive));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->raster->width, 35);
    EXPECT_EQ(loaded->raster->height, 39);
    ExpectQuadrants(*loaded->raster, 12);
  }
  const PictureHandle grey = LoadPictureFromBytes(fx::MakeJpeg(35, 39, 1));
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(grey->raster->channels, 1);
}

// A Huffman table whose code lengths overflow reads as a header but cannot decode.
Bytes JpegWithBadHuffmanTable() {
  Bytes jpeg = fx::MakeJpeg(64, 48);
  // Starts past the two-byte start marker and looks for the first FF C4, which opens a Huffman
  // table segment.
  for (std::size_t i = 2; i + 4 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC4) {
      std::uint8_t* counts = &jpeg[i + 5];  // after the length and the table's class and number
      int moved = 0;
      // counts[n] is the number of codes of n + 1 bits. Moving them all to counts[0] keeps the
      // total, so the segment's length still fits, but one bit has room for no more than two
      // codes.
      for (int length = 1; length < 16; ++length) {
        moved += counts[length];
        counts[length] = 0;
      }
      counts[0] = static_cast<std::uint8_t>(counts[0] + moved);  // all codes one bit long
      return jpeg;
    }
  }
  // Without a table the result is empty, and the 64 x 48 size checks of the test then fail.
  return {};
}

// The size comes from the header alone: a size query reads no scan, so it costs a
// progressive photograph no more than a baseline one. A picture whose scans then fail
// to decode has a size all the same, but does not load.
TEST(PictureLoader, SizeOfJpegComesFromItsHeader) {
  const auto folder = TestFolder("jpeg_size");
  const Bytes bad = JpegWithBadHuffmanTable();
  ASSERT_FALSE(DecodeJpeg(bad));
  fx::WriteBytes(folder / "bad.jpg", bad);
  EXPECT_EQ(PictureWidth((folder / "bad.jpg").string()), 64);
  EXPECT_EQ(PictureHeight((folder / "bad.jpg").string()), 48);
  // A scaled request must fail on the undecodable scan just as a full load does.
  EXPECT_EQ(LoadPictureToCover((folder / "bad.jpg").string(), 10, 10), nullptr);
  EXPECT_EQ(LoadPicture((folder / "bad.jpg").string()), nullptr);

  // Scan data that stops early (here inside the first scan) is filled in by the
  // library: the picture loads, marked damaged so that it is not converted.
  for (const bool progressive : {false, true}) {
    const Bytes whole = fx::MakeJpeg(64, 48, 3, 95, progressive);
    // Finds FF DA, the start of the first scan. With three components its header takes 14 bytes
    // including the marker, so the 30 bytes kept below leave 16 of picture data.
    std::size_t scan = 2;
    while (scan + 1 < whole.size() && !(whole[scan] == 0xFF && whole[scan + 1] == 0xDA)) ++scan;
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(scan + 30));
    ASSERT_TRUE(DecodeJpeg(cut));
    EXPECT_TRUE(DecodeJpeg(cut)->damaged);
    EXPECT_FALSE(DecodeJpeg(whole)->damaged);
    const auto path = folder / (progressive ? "cut_progressive.jpg" : "cut.jpg");
    fx::WriteBytes(path, cut);
    EXPECT_EQ(PictureWidth(path.string()), 64);
    const PictureHandle loaded = LoadPicture(path.string());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->raster->damaged);
  }

  // A header that does not read: no size.
  const Bytes whole = fx::MakeJpeg(64, 48);
  // 100 bytes end among the tables, ahead of the frame header that holds the size.
  fx::WriteBytes(folder / "header.jpg", Bytes(whole.begin(), whole.begin() + 100));
  EXPECT_EQ(PictureWidth((folder / "header.jpg").string()), 0);
}

// The rectangle to cover, followed by the size the loaded picture must have.
struct ScaleCase {
  int minWidth, minHeight, width, height;
};

class JpegScales : public ::testing::TestWithParam<ScaleCase> {};

// 400 x 300: eighths are 50 x 37.5 (rounded up).
TEST_P(JpegScales, CoverTheRectangleWithTheSmallestScale) {
  // Encoded once and shared by all the cases.
  static const Bytes jpeg = fx::MakeJpeg(400, 300);
  const auto folder = TestFolder("jpeg_scales");
  fx::WriteBytes(folder / "a.jpg", jpeg);
  const ScaleCase& c = GetParam();
  const PictureHandle loaded =
      LoadPictureToCover((folder / "a.jpg").string(), c.minWidth, c.minHeight);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->raster->width, c.width);
  EXPECT_EQ(loaded->raster->height, c.height);
  ExpectQuadrants(*loaded->raster, 16);
  // The same as a fresh decode of the bytes.
  EXPECT_EQ(loaded->raster->pixels, DecodeJpeg(jpeg, c.minWidth, c.minHeight)->pixels);
}

// 51 x 10 is too wide for one eighth (50), so two eighths, 100 x 75, are used. 100 x 76 misses
// that by one row and gets three, 150 x 113. 351 just exceeds seven eighths (350) and needs the
// full size. 0 x 0 also gives the full size, and 800 x 600 shows that nothing is enlarged.
INSTANTIATE_TEST_SUITE_P(Targets, JpegScales,
                         ::testing::Values(ScaleCase{0, 0, 400, 300}, ScaleCase{50, 38, 50, 38},
                                           ScaleCase{51, 10, 100, 75}, ScaleCase{80, 60, 100, 75},
                                           ScaleCase{100, 76, 150, 113},
                                           ScaleCase{351, 1, 400, 300},
                                           ScaleCase{800, 600, 400, 300}));

// ---- the cache ----

TEST(PictureLoader, AnswersForTheFileAsItIsNow) {
  const auto folder = TestFolder("cache");
  const std::string path = (folder / "p.bmp").string();
  fx::WriteBytes(path, fx::MakeBmp(fx::Pattern(30, 20, 8), {24, 0}));
  EXPECT_EQ(PictureWidth(path), 30);
  EXPECT_EQ(PictureHeight(path), 20);

  // Rewritten in place.
  fx::WriteBytes(path, fx::MakeBmp(fx::Pattern(50, 10, 8), {24, 0}));
  // The height is asked first this time, the width first before, so each query has to notice a
  // changed file by itself.
  EXPECT_EQ(PictureHeight(path), 10);
  EXPECT_EQ(PictureWidth(path), 50);
  ExpectPicture(LoadPicture(path).get(), fx::Pattern(50, 10, 8));

  // Replaced by a rename, now a JPEG.
  fx::WriteBytes(folder / "next", fx::MakeJpeg(24, 16));
  // The path now leads to another file, a JPEG under a .bmp name, so both the format and the size
  // must be found anew.
  std::filesystem::rename(folder / "next", path);
  EXPECT_EQ(PictureWidth(path), 24);
  EXPECT_EQ(LoadPicture(path)->raster->height, 16);

  // Replaced by something that is no picture, then removed.
  fx::WriteBytes(path, Bytes(100, 'x'));
  // A remembered picture must not be given out once the file no longer holds one.
  EXPECT_EQ(PictureWidth(path), 0);
  EXPECT_EQ(LoadPicture(path), nullptr);
  std::filesystem::remove(path);
  EXPECT_EQ(PictureHeight(path), 0);
}

TEST(PictureLoader, ManyThreadsOnFewFiles) {
  const auto folder = TestFolder("threads");
  const std::string names[] = {"a.jpg", "b.png", "c.bmp"};
  fx::WriteBytes(folder / names[0], fx::MakeJpeg(80, 60));
  fx::WriteBytes(folder / names[1],
                 fx::MakeRgbaPng(8, 6, Rgba(fx::Pattern(8, 6, 8)), PNG_COLOR_TYPE_RGB));
  fx::WriteBytes(folder / names[2], fx::MakeBmp(fx::Pattern(7, 5, 8), {24, 0}));
  const int widths[] = {80, 8, 7};
  std::vector<std::thread> threads;
  // Shared by the four threads, hence atomic.
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop goes on changing it while threads start; the rest is
    // shared by reference and must outlive the threads.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 60; ++i) {
        // Starting at different files, the threads work on different ones at the same step, yet
        // each thread goes through all three.
        const int file = (i + t) % 3;
        const std::string path = (folder / names[file]).string();
        if (PictureWidth(path) != widths[file]) ++wrong;
        // Only the JPEG comes scaled: one eighth (10 pixels) covers 1 to 10.
        const PictureHandle loaded = LoadPictureToCover(path, 1 + i % 10, 1);
        // The widths asked for run from 1 to 10, and the JPEG's 80 / 8 = 10 covers them all; the
        // PNG and BMP come at full size. A null result counts as wrong too.
        if (!loaded || loaded->raster->width != (file == 0 ? 10 : widths[file])) ++wrong;
      }
    });
  }
  // All threads must have ended before the count is read and before the captured locals go away.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace bj::imaging

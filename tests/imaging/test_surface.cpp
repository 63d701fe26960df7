/*
 * Draws small synthetic pictures onto a pixel surface, reads them back as 24-bit BMP bytes and
 * compares header, size and colours with what is expected. Two shared checks carry most of the
 * weight: one goes through the BMP header field by field, the other samples a four-colour quadrant
 * picture, so any turn, mirror or channel swap shows. The first tests drive the surface directly;
 * the later ones go through the redraw functions, which load a picture from a file or from bytes,
 * size the surface, draw and read back. Those functions take the height before the width, unlike
 * the surface's own methods.
 */
#include <gtest/gtest.h>

#include "imaging/draw/redraw.h"
#include "imaging/draw/surface.h"
#include "imaging/formats/bmp_reader.h"
#include "tests/imaging/picture_writers.h"
#include "tests/imaging/test_folder.h"

namespace bj::imaging {
namespace {

namespace fx = picture_writers;
using fx::Rgb;

// Reads four bytes, lowest first, without a bounds check, so at + 3 must lie inside the buffer.
// The top byte is cast before the shift because it would otherwise be a signed int, which cannot
// hold a value of 0x80 or more shifted by 24.
std::uint32_t Le32At(const Bytes& bytes, std::size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
         (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

std::uint16_t Le16At(const Bytes& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Every field of the 54-byte header, byte for byte.
void ExpectBmpHeader(const Bytes& bmp, int width, int height) {
  // BMP rows are padded to a multiple of four bytes: a width of 37 gives 111 bytes of colour and
  // (111 + 3) / 4 * 4 = 112 bytes per row.
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) / 4 * 4;
  // An ASSERT, so that a buffer of the wrong size ends this helper before the reads below can run
  // past its end.
  ASSERT_EQ(bmp.size(), 54 + rowBytes * static_cast<std::uint32_t>(height));
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(Le32At(bmp, 2), bmp.size());
  EXPECT_EQ(Le16At(bmp, 6), 0);
  EXPECT_EQ(Le16At(bmp, 8), 0);
  EXPECT_EQ(Le32At(bmp, 10), 54u);
  EXPECT_EQ(Le32At(bmp, 14), 40u);
  EXPECT_EQ(Le32At(bmp, 18), static_cast<std::uint32_t>(width));
  // The height must be positive: in a BMP that means the bottom row is stored first, which
  // BmpPixel relies on.
  EXPECT_EQ(Le32At(bmp, 22), static_cast<std::uint32_t>(height));
  EXPECT_EQ(Le16At(bmp, 26), 1);
  EXPECT_EQ(Le16At(bmp, 28), 24);
  EXPECT_EQ(Le32At(bmp, 30), 0u);
  EXPECT_EQ(Le32At(bmp, 34), rowBytes * static_cast<std::uint32_t>(height));
  for (std::size_t at = 38; at < 54; ++at) EXPECT_EQ(bmp[at], 0) << at;
}

// Pixel (x, y) of a 24-bit bottom-up BMP, y counted from the top.
Rgb BmpPixel(const Bytes& bmp, int x, int y) {
  const int width = static_cast<int>(Le32At(bmp, 18));
  const int height = static_cast<int>(Le32At(bmp, 22));
  const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  // Row y counted from the top is row height - 1 - y in the file. In a 7 x 5 picture rows take 24
  // bytes, so pixel (6, 4) starts at 54 + 0 * 24 + 18 = 72.
  const std::uint8_t* p = &bmp[54 + static_cast<std::size_t>(height - 1 - y) * rowBytes +
                               static_cast<std::size_t>(x) * 3];
  // The file stores blue, green, red, so the order is turned round here.
  return Rgb{p[2], p[1], p[0]};
}

// The pixels run row by row from the top with the channels interleaved, so the vector must hold
// width * height * channels values; nothing here checks that.
PictureHandle MakePicture(int width, int height, int channels,
                          const std::vector<std::uint8_t>& pixels) {
  auto raster = std::make_shared<Raster>(
      Raster{width, height, channels, PixelBytes(pixels.begin(), pixels.end())});
  return PictureHandle(new Picture{std::move(raster)});
}

PictureHandle QuadrantPicture(int width, int height) {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // ExpectQuadrants asks the same function for its expected colours, so the source and the
      // check cannot disagree about which colour belongs in which corner.
      const Rgb c = fx::QuadrantColour(x, y, width, height);
      pixels.insert(pixels.end(), {c.r, c.g, c.b});
    }
  }
  return MakePicture(width, height, 3, pixels);
}

void ExpectNear(Rgb got, Rgb want, int tolerance, const std::string& where) {
  EXPECT_NEAR(got.r, want.r, tolerance) << where;
  EXPECT_NEAR(got.g, want.g, tolerance) << where;
  EXPECT_NEAR(got.b, want.b, tolerance) << where;
}

// Samples the middle of each quadrant, away from the borders where scaling mixes neighbours. The
// size comes from the BMP itself, so the check also fits a scaled picture: 200 x 100 is sampled at
// x 50 and 150, y 25 and 75.
void ExpectQuadrants(const Bytes& bmp, int tolerance) {
  const int w = static_cast<int>(Le32At(bmp, 18));
  const int h = static_cast<int>(Le32At(bmp, 22));
  for (const auto& [x, y] :
       {std::pair{w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}}) {
    ExpectNear(BmpPixel(bmp, x, y), fx::QuadrantColour(x, y, w, h), tolerance,
               std::to_string(x) + "," + std::to_string(y));
  }
}

// ---- read-back ----

struct ReadBackCase {
  // Becomes the last part of the test's name, so it must be unique within the suite and hold only
  // characters that GoogleTest accepts there.
  const char* name;
  // What is asked for, then the size expected. For each side on its own, 0 means the surface's
  // size, a positive number means pixels and a negative one means per cent of the surface, with 10
  // per cent as the least.
  int askedWidth, askedHeight, width, height;
};

class ReadBack : public ::testing::TestWithParam<ReadBackCase> {};

// A 200 x 100 surface with a quadrant picture on it.
TEST_P(ReadBack, GivesTheBmpOfTheResolvedSize) {
  Surface surface;
  surface.SetSurfaceSize(200, 100);
  const PictureHandle picture = QuadrantPicture(200, 100);
  surface.DrawPicture(picture.get(), 0, 0, 200, 100);
  const ReadBackCase& c = GetParam();
  const Bytes bmp = surface.ReadBackBitmap(c.askedWidth, c.askedHeight);
  ExpectBmpHeader(bmp, c.width, c.height);
  // The tolerance of 2 leaves room for rounding in the scaled cases.
  ExpectQuadrants(bmp, 2);
}

// The surface is 200 x 100, so -33 gives 66 x 33, and -5 is raised to 10 per cent and gives 20 x
// 10. "larger" mixes the two forms: 150 per cent of 200 is 300, while 120 is taken as pixels.
// Width 37 needs one padding byte per row.
INSTANTIATE_TEST_SUITE_P(Sizes, ReadBack,
                         ::testing::Values(ReadBackCase{"ownSize", 0, 0, 200, 100},
                                           ReadBackCase{"half", -50, -50, 100, 50},
                                           ReadBackCase{"atLeastTenPercent", -5, -5, 20, 10},
                                           ReadBackCase{"tenPercent", -10, -10, 20, 10},
                                           ReadBackCase{"roundedPercent", -33, -33, 66, 33},
                                           ReadBackCase{"mixed", 0, -50, 200, 50},
                                           ReadBackCase{"larger", -150, 120, 300, 120},
                                           ReadBackCase{"explicit", 70, 30, 70, 30},
                                           ReadBackCase{"oddWidthPadding", 37, 3, 37, 3}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(Surface, ReadBackOfNoPixelsIsEmpty) {
  Surface surface;
  surface.SetSurfaceSize(4, 4);
  // 10 per cent of 4 is 0.4, which rounds to 0.
  EXPECT_TRUE(surface.ReadBackBitmap(-10, -10).empty());
  // One side that rounds to 0 is enough to make the result empty, even when the other is a plain 5
  // pixels.
  EXPECT_TRUE(surface.ReadBackBitmap(5, -10).empty());
  EXPECT_FALSE(surface.ReadBackBitmap(-13, -13).empty());       // 0.52 rounds to 1
  EXPECT_TRUE(surface.ReadBackBitmap(100000, 100000).empty());  // beyond what the program holds
}

// ---- drawing ----

TEST(Surface, DrawFillsExactlyTheVisiblePartOfTheRectangle) {
  struct Rect {
    int left, top, width, height;
  };
  // One rectangle inside, one over the top left corner, one over the bottom right and one that
  // fits exactly. The second covers only x 0 to 3 and y 0 to 3 of the surface, since -5 + 9 = 4
  // and -2 + 6 = 4.
  for (const Rect r :
       {Rect{3, 4, 10, 7}, Rect{-5, -2, 9, 6}, Rect{15, 17, 30, 30}, Rect{0, 0, 20, 20}}) {
    Surface surface;
    surface.SetSurfaceSize(20, 20);
    // Grey, so that any blending with the white background would show.
    const PictureHandle picture = MakePicture(3, 2, 3, std::vector<std::uint8_t>(18, 90));
    surface.DrawPicture(picture.get(), r.left, r.top, r.width, r.height);
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 20; ++x) {
        const bool inside =
            x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height;
        // 90 is 0x5A, under a full alpha byte. The comparison is exact, so a picture edge blended
        // with the white around it would fail.
        ASSERT_EQ(surface.pixels()[y * 20 + x], inside ? 0xFF5A5A5Au : 0xFFFFFFFFu)
            << x << "," << y;
      }
    }
  }
}

TEST(Surface, DrawNothingWithoutPictureOrArea) {
  Surface surface(0xFF112233);
  surface.SetSurfaceSize(5, 5);
  const PictureHandle picture = QuadrantPicture(4, 4);
  surface.DrawPicture(nullptr, 0, 0, 5, 5);
  surface.DrawPicture(picture.get(), 0, 0, 0, 5);
  surface.DrawPicture(picture.get(), 0, 0, 5, -1);
  // The rectangle has an area but starts at x = 5, the first column beyond a surface 5 wide.
  surface.DrawPicture(picture.get(), 5, 0, 5, 5);
  for (int i = 0; i < 25; ++i) ASSERT_EQ(surface.pixels()[i], 0xFF112233u);
}

// Averaging when shrinking, bilinear with aligned pixel centres when enlarging.
TEST(Surface, StretchFilters) {
  struct Case {
    // Grey values of a picture one pixel high, so only the horizontal filter has any effect.
    std::vector<std::uint8_t> row;
    int width;
    std::vector<std::uint8_t> expected;
  };
  // Shrinking averages: (0 + 255) / 2 = 127.5 rounds to 128. Enlarging 2 to 4 puts the output
  // centres at -0.25, 0.25, 0.75 and 1.25 in source pixels; the outer two are held at the edge,
  // which gives 0, 50, 150, 200.
  const Case cases[] = {
      {{0, 255}, 1, {128}},
      {{0, 100, 200, 250}, 2, {50, 225}},
      {{30, 60, 90}, 2, {40, 80}},  // thirds: (30*2+60)/3 and (60+90*2)/3
      {{0, 200}, 4, {0, 50, 150, 200}},
      {{10, 20, 30}, 3, {10, 20, 30}},
  };
  for (const Case& c : cases) {
    Surface surface;
    surface.SetSurfaceSize(c.width, 1);
    const PictureHandle picture = MakePicture(static_cast<int>(c.row.size()), 1, 1, c.row);
    surface.DrawPicture(picture.get(), 0, 0, c.width, 1);
    for (int x = 0; x < c.width; ++x) {
      // The lowest byte is blue; a grey picture has the same value in all three colours, so one is
      // enough.
      EXPECT_EQ(surface.pixels()[x] & 0xFF, c.expected[static_cast<std::size_t>(x)])
          << c.row.size() << " to " << c.width << " at " << x;
    }
  }
}

TEST(Surface, AlphaLetsThroughWhatIsUnder) {
  Surface surface(0xFF204060);
  surface.SetSurfaceSize(3, 1);
  // RGBA pixels: red with alpha 0, opaque green, and black with alpha 128. The last keeps 127/255
  // of the background, so 0x20, 0x40, 0x60 become 0x10, 0x20, 0x30 after rounding.
  const PictureHandle picture = MakePicture(3, 1, 4, {255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0, 128});
  surface.DrawPicture(picture.get(), 0, 0, 3, 1);
  EXPECT_EQ(surface.pixels()[0], 0xFF204060u);
  EXPECT_EQ(surface.pixels()[1], 0xFF00FF00u);
  EXPECT_EQ(surface.pixels()[2], 0xFF102030u);  // half of the background under black
}

TEST(Surface, IconFileDrawsWithItsMask) {
  const auto folder = TestFolder("surface_icon");
  const fx::Indexed icon = fx::Pattern(16, 16, 8);
  std::vector<bool> holes(256, false);
  holes[0] = holes[17] = true;  // (0,0) and (1,1)
  // The holes go into the icon's mask, and the surface's own colour must show through at those
  // pixels; index 17 is 1 * 16 + 1.
  fx::WriteBytes(folder / "a.ico", fx::MakeIcon({{16, 16, fx::MakeIconDib(icon, 24, holes)}}));
  Surface surface(0xFF123456);
  surface.SetSurfaceSize(16, 16);
  const PictureHandle picture = LoadPicture((folder / "a.ico").string());
  surface.DrawPicture(picture.get(), 0, 0, 16, 16);
  EXPECT_EQ(surface.pixels()[0], 0xFF123456u);
  EXPECT_EQ(surface.pixels()[17], 0xFF123456u);
  // A neighbour outside the mask, to show that the rest of the icon is drawn in its own colour and
  // opaque.
  const Rgb c = icon.at(2, 0);
  EXPECT_EQ(surface.pixels()[2], 0xFF000000u | (c.r << 16) | (c.g << 8) | c.b);
}

TEST(Surface, ResizeKeepsTheTopLeftAndClearRestoresTheBackground) {
  Surface surface(0xFF0000FF);
  surface.SetSurfaceSize(4, 3);
  surface.pixels()[0] = 0xFF010203;
  // Pixel (3, 2), in the row that the resize to a height of 2 cuts off.
  surface.pixels()[3 + 2 * 4] = 0xFF040506;
  surface.SetSurfaceSize(6, 2);
  EXPECT_EQ(surface.width(), 6);
  EXPECT_EQ(surface.height(), 2);
  EXPECT_EQ(surface.pixels()[0], 0xFF010203u);
  // Column 5 did not exist at width 4, so it must come up in the background colour.
  EXPECT_EQ(surface.pixels()[5], 0xFF0000FFu);
  // Sizes below 1 are raised to 1, so the surface keeps at least one pixel, here the old top left
  // one.
  surface.SetSurfaceSize(0, -3);
  EXPECT_EQ(surface.width(), 1);
  EXPECT_EQ(surface.height(), 1);
  EXPECT_EQ(surface.pixels()[0], 0xFF010203u);
  surface.ClearSurface();
  EXPECT_EQ(surface.pixels()[0], 0xFF0000FFu);
}

// ---- the redraw ----

struct RedrawCase {
  const char* name;
  // Called inside the test, so the source picture is built only when its case runs.
  std::function<Bytes()> make;
  int width, height;
  // The largest difference allowed per colour channel: 12 where JPEG loss comes in, 2 for scaled
  // BMPs and 0 where nothing is scaled.
  int tolerance;
};

// Serves only the TEST_P cases. The plain TEST(Redraw, ...) ones do not use it, and the instance
// prefix "Pictures/" keeps the two groups apart as suites.
class Redraw : public ::testing::TestWithParam<RedrawCase> {};

// Quadrants in distinct colours survive shrinking, enlarging and the read-back: a
// flip, a mirror or a red/blue swap would put the wrong colour in a corner.
TEST_P(Redraw, KeepsThePictureTheRightWayRound) {
  const RedrawCase& c = GetParam();
  const auto folder = TestFolder(std::string("redraw_") + c.name);
  fx::WriteBytes(folder / "source", c.make());
  Surface surface;
  // Height first, then width; swapped arguments would fail the header check below.
  const Bytes bmp = RedrawPicture(surface, (folder / "source").string(), c.height, c.width);
  ExpectBmpHeader(bmp, c.width, c.height);
  ExpectQuadrants(bmp, c.tolerance);
  // Read back as the 24-bit file the conversion takes.
  const auto decoded = DecodeBmp(bmp);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, c.width);
}

// Makes a BMP source with the surface itself. Picture and surface have the same size and the
// read-back asks for 0, 0, so nothing is scaled, and "bmpSameSize" can demand exact colours.
Bytes QuadrantBmp(int width, int height) {
  Surface surface;
  surface.SetSurfaceSize(width, height);
  const PictureHandle picture = QuadrantPicture(width, height);
  surface.DrawPicture(picture.get(), 0, 0, width, height);
  return surface.ReadBackBitmap(0, 0);
}

// "jpegStretchedOneWay" goes from 64 x 64 to 80 x 20, so it is enlarged across and shrunk down in
// one draw. Odd sizes such as 41 x 29 bring in row padding and scales that are not whole numbers.
INSTANTIATE_TEST_SUITE_P(
    Pictures, Redraw,
    ::testing::Values(RedrawCase{"jpegShrunk", [] { return fx::MakeJpeg(160, 120); }, 40, 30, 12},
                      RedrawCase{"jpegEnlarged", [] { return fx::MakeJpeg(35, 39); }, 97, 61, 12},
                      RedrawCase{"jpegStretchedOneWay", [] { return fx::MakeJpeg(64, 64); }, 80, 20,
                                 12},
                      RedrawCase{"bmpShrunk", [] { return QuadrantBmp(41, 29); }, 17, 13, 2},
                      RedrawCase{"bmpSameSize", [] { return QuadrantBmp(41, 29); }, 41, 29, 0},
                      RedrawCase{"bmpEnlarged", [] { return QuadrantBmp(8, 6); }, 50, 33, 2}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(Redraw, CameraSizedJpegToEightHundredBySixHundred) {
  const auto folder = TestFolder("redraw_camera");
  fx::WriteBytes(folder / "photo.jpg", fx::MakeJpeg(4000, 3000, 3, 80));
  Surface surface;
  const Bytes bmp = RedrawPicture(surface, (folder / "photo.jpg").string(), 600, 800);
  ExpectBmpHeader(bmp, 800, 600);
  EXPECT_GE(bmp.size(), 54u + 2400u * 600u);
  ExpectQuadrants(bmp, 8);
  // Left cleared, at the size of the redraw.
  EXPECT_EQ(surface.width(), 800);
  EXPECT_EQ(surface.height(), 600);
  EXPECT_EQ(surface.pixels()[0], 0xFFFFFFFFu);
}

TEST(Redraw, TransparentPngPixelsShowWhite) {
  const auto folder = TestFolder("redraw_alpha");
  std::vector<std::uint8_t> rgba;
  // Pixels 0 to 7 are the top two rows and fully transparent; the lower two are opaque blue. The
  // samples below take one from each half.
  for (int i = 0; i < 16; ++i)
    rgba.insert(rgba.end(), {0, 0, 200, static_cast<std::uint8_t>(i < 8 ? 0 : 255)});
  fx::WriteBytes(folder / "a.png", fx::MakeRgbaPng(4, 4, rgba, PNG_COLOR_TYPE_RGB_ALPHA));
  Surface surface(0xFF000000);  // a black surface: white comes from the blend, not from under
  const Bytes bmp = RedrawPicture(surface, (folder / "a.png").string(), 4, 4);
  EXPECT_EQ(BmpPixel(bmp, 1, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(BmpPixel(bmp, 1, 3), (Rgb{0, 0, 200}));
}

TEST(Redraw, NoPictureGivesTheBackgroundAtTheRequestedSize) {
  const auto folder = TestFolder("redraw_none");
  Surface surface;
  const Bytes bmp = RedrawPicture(surface, (folder / "absent.jpg").string(), 5, 7);
  ExpectBmpHeader(bmp, 7, 5);
  // The last pixel of the 7 x 5 result, so the background must reach the far corner.
  EXPECT_EQ(BmpPixel(bmp, 6, 4), (Rgb{255, 255, 255}));
}

TEST(Redraw, HookDrawsBeforeTheReadBack) {
  const auto folder = TestFolder("redraw_hook");
  fx::WriteBytes(folder / "a.bmp", QuadrantBmp(10, 10));
  Surface surface;
  const Bytes bmp = RedrawPicture(surface, (folder / "a.bmp").string(), 10, 10, [](Surface& drawn) {
    EXPECT_EQ(drawn.width(), 10);
    // Overwrites a pixel that the picture covers. Had the hook run before the drawing, the picture
    // would have replaced it.
    drawn.pixels()[0] = 0xFF010203;
  });
  EXPECT_EQ(BmpPixel(bmp, 0, 0), (Rgb{1, 2, 3}));
  // The surface is cleared after the read-back, so the hook's pixel lives on only in the returned
  // bytes.
  EXPECT_EQ(surface.pixels()[0], 0xFFFFFFFFu);
}

// The bytes of a file in memory redraw exactly as the file does.
TEST_P(Redraw, FromBytesIsTheSameAsFromTheFile) {
  const RedrawCase& c = GetParam();
  const auto folder = TestFolder(std::string("redraw_bytes_") + c.name);
  const Bytes bytes = c.make();
  fx::WriteBytes(folder / "source", bytes);
  Surface surface;
  // Both redraws share one surface and may run in either order, so neither may leave behind
  // anything that changes the other.
  EXPECT_EQ(RedrawPicture(surface, bytes, c.height, c.width),
            RedrawPicture(surface, (folder / "source").string(), c.height, c.width));
}

struct DrawnCase {
  const char* name;
  std::function<Bytes()> make;
  int width, height;
  // Expected alike from the file and from the bytes in memory.
  Redrawn expected;
};

class RedrawOutcome : public ::testing::TestWithParam<DrawnCase> {};

// What the redraw found, so that a caller never converts an empty surface or a
// damaged picture as if it were the photograph.
TEST_P(RedrawOutcome, SaysWhatWasDrawn) {
  const DrawnCase& c = GetParam();
  const auto folder = TestFolder(std::string("redraw_outcome_") + c.name);
  fx::WriteBytes(folder / "source", c.make());
  Surface surface;
  EXPECT_EQ(DrawRedrawn(surface, (folder / "source").string(), c.height, c.width), c.expected);
  EXPECT_EQ(DrawRedrawn(surface, c.make(), c.height, c.width), c.expected);
}

// Half of the bytes keeps the start of the file but ends within the picture data, so the result is
// reported as damaged and not as no picture at all.
Bytes CutJpeg() {
  const Bytes whole = fx::MakeJpeg(160, 120);
  return Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
}

// "emptyRectangle" has a good JPEG but a width of 0, so nothing is drawn and it counts as no
// picture. "surfaceTooLarge" asks for 100000 x 100000, ten thousand million pixels, and is told
// apart by kNoSurface.
INSTANTIATE_TEST_SUITE_P(
    Pictures, RedrawOutcome,
    ::testing::Values(
        DrawnCase{"picture", [] { return fx::MakeJpeg(160, 120); }, 40, 30, Redrawn::kPicture},
        DrawnCase{"cutJpeg", CutJpeg, 40, 30, Redrawn::kDamagedPicture},
        DrawnCase{"noPicture", [] { return Bytes(100, 'x'); }, 40, 30, Redrawn::kNoPicture},
        DrawnCase{"emptyRectangle", [] { return fx::MakeJpeg(160, 120); }, 0, 30,
                  Redrawn::kNoPicture},
        DrawnCase{"surfaceTooLarge", [] { return fx::MakeJpeg(16, 12); }, 100000, 100000,
                  Redrawn::kNoSurface}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The size queries and the redraw of one file, as a job runs them, give what a
// redraw of an untouched copy gives.
TEST(Redraw, AfterSizeQueriesIsTheSameAsAFreshRedraw) {
  const auto folder = TestFolder("redraw_fresh");
  const Bytes jpeg = fx::MakeJpeg(640, 480);
  fx::WriteBytes(folder / "a.jpg", jpeg);
  // A second file with the same bytes, which no size query has touched.
  fx::WriteBytes(folder / "b.jpg", jpeg);
  const std::string a = (folder / "a.jpg").string();
  EXPECT_EQ(PictureHeight(a), 480);
  EXPECT_EQ(PictureWidth(a), 640);
  Surface surface;
  const Bytes afterQueries = RedrawPicture(surface, a, 150, 200);
  // The second redraw of the same file shows that the first left nothing behind that alters the
  // result.
  const Bytes again = RedrawPicture(surface, a, 150, 200);
  const Bytes fresh = RedrawPicture(surface, (folder / "b.jpg").string(), 150, 200);
  EXPECT_EQ(afterQueries, fresh);
  EXPECT_EQ(again, fresh);
}

}  // namespace
}  // namespace bj::imaging

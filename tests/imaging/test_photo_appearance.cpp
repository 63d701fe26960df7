// Photographs come out looking as they went in: the conversion, the picture loader and
// the size queries all see a source as a viewer shows it, turned upright, its colours in
// sRGB, CMYK converted, transparency blended onto white.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "imaging/convert/convert.h"
#include "imaging/draw/picture.h"
#include "imaging/formats/picture_readers.h"
#include "platform/file.h"
#include "tests/imaging/picture_writers.h"
#include "tests/platform/scratch_folder.h"

namespace bj::imaging {
namespace {

using picture_writers::Marker;
using picture_writers::Rgb;

// Each labelled cell of a test picture is a square of one colour this many pixels wide:
// JPEG's blocks and halved chroma blur its edges, never its middle.
constexpr int kCell = 16;

const std::vector<std::uint8_t>& ColourOf(char label) {
  static const std::vector<std::vector<std::uint8_t>> colours = {
      {210, 30, 30}, {30, 180, 40}, {30, 40, 210}, {230, 210, 40}, {200, 40, 190}, {40, 200, 210}};
  return colours[static_cast<std::size_t>(label - 'A')];
}

// Rows of cells (their labels) as pixels of `channels` (3) bytes.
Bytes CellPixels(const std::vector<std::string>& cells) {
  Bytes pixels;
  for (const std::string& row : cells) {
    for (int y = 0; y < kCell; ++y) {
      for (char label : row) {
        for (int x = 0; x < kCell; ++x) {
          const auto& colour = ColourOf(label);
          pixels.insert(pixels.end(), colour.begin(), colour.end());
        }
      }
    }
  }
  return pixels;
}

// A JPEG of the pixels (components bytes each) with the markers and the profile written
// after its JFIF header.
Bytes PhotoJpeg(const Bytes& pixels, int width, int height, int components,
                const std::vector<Marker>& markers = {}, const Bytes& icc = {},
                const std::function<void(j_compress_ptr)>& beforeStart = {}) {
  return picture_writers::EncodeJpeg(
      width, height, components, 95,
      [&](int y) { return pixels.data() + static_cast<std::size_t>(y) * width * components; },
      [&](j_compress_ptr info) { picture_writers::WriteMarkers(info, markers, icc); }, beforeStart);
}

Bytes ExifMarkerOf(int orientation) { return picture_writers::MakeExif(orientation, 2000); }

// The labelled cells stored as kStoredLabels, with Exif saying how to turn them.
Bytes StoredCells(int orientation) {
  const auto& stored = picture_writers::kStoredLabels;
  const int width = static_cast<int>(stored[0].size()) * kCell;
  const int height = static_cast<int>(stored.size()) * kCell;
  return PhotoJpeg(CellPixels(stored), width, height, 3,
                   {{JPEG_APP0 + 1, ExifMarkerOf(orientation)}});
}

Rgb RasterPixel(const Raster& raster, int x, int y) {
  const std::uint8_t* p =
      &raster.pixels[(static_cast<std::size_t>(y) * raster.width + x) * raster.channels];
  if (raster.channels == 1) return {p[0], p[0], p[0]};
  return {p[0], p[1], p[2]};
}

void ExpectNear(Rgb got, const std::vector<std::uint8_t>& want, int tolerance,
                const std::string& where) {
  EXPECT_NEAR(got.r, want[0], tolerance) << where;
  EXPECT_NEAR(got.g, want[1], tolerance) << where;
  EXPECT_NEAR(got.b, want[2], tolerance) << where;
}

// The middle of every cell shows the colour its label says; `pixel` reads the picture
// at (x, y) of a picture whose cells are `cell` pixels wide.
void ExpectCells(const std::vector<std::string>& cells, int cell,
                 const std::function<Rgb(int, int)>& pixel) {
  for (std::size_t row = 0; row < cells.size(); ++row) {
    for (std::size_t column = 0; column < cells[row].size(); ++column) {
      const int x = static_cast<int>(column) * cell + cell / 2;
      const int y = static_cast<int>(row) * cell + cell / 2;
      ExpectNear(pixel(x, y), ColourOf(cells[row][column]), 24,
                 std::string("cell ") + cells[row][column]);
    }
  }
}

// ---- orientation ----

class Orientations : public ::testing::TestWithParam<picture_writers::OrientationCase> {
 protected:
  const std::vector<std::string>& upright() const { return GetParam().upright; }
  int uprightWidth() const { return static_cast<int>(upright()[0].size()) * kCell; }
  int uprightHeight() const { return static_cast<int>(upright().size()) * kCell; }
};

TEST_P(Orientations, ConvertUpright) {
  Bytes jpeg;
  ASSERT_EQ(ConvertToJpeg(StoredCells(GetParam().tag), jpeg, false, 90, true, 0), kConvertOk);
  const auto out = picture_writers::DecodeRgb(jpeg);
  ASSERT_EQ(out.width, uprightWidth());
  ASSERT_EQ(out.height, uprightHeight());
  ExpectCells(upright(), kCell, [&](int x, int y) { return picture_writers::PixelAt(out, x, y); });
}

// What the preview and the zoom window show, and what a resizing job measures and draws.
TEST_P(Orientations, LoadUprightAtEveryScale) {
  const ScratchFolder folder("photo-orientation");
  const std::string path = folder.PathOf("photo.jpg");
  ASSERT_TRUE(WriteFile(path, StoredCells(GetParam().tag)));
  EXPECT_EQ(PictureWidth(path), uprightWidth());
  EXPECT_EQ(PictureHeight(path), uprightHeight());

  const PictureHandle whole = LoadPicture(path);
  ASSERT_NE(whole, nullptr);
  ASSERT_EQ(whole->raster->width, uprightWidth());
  ASSERT_EQ(whole->raster->height, uprightHeight());
  ExpectCells(upright(), kCell, [&](int x, int y) { return RasterPixel(*whole->raster, x, y); });

  // Half the upright size, asked of the loader: decoded at half the stored size.
  const PictureHandle half = LoadPictureToCover(path, uprightWidth() / 2, uprightHeight() / 2);
  ASSERT_NE(half, nullptr);
  ASSERT_EQ(half->raster->width, uprightWidth() / 2);
  ASSERT_EQ(half->raster->height, uprightHeight() / 2);
  ExpectCells(upright(), kCell / 2, [&](int x, int y) { return RasterPixel(*half->raster, x, y); });
}

INSTANTIATE_TEST_SUITE_P(ExifTags, Orientations,
                         ::testing::ValuesIn(picture_writers::kOrientationCases),
                         [](const auto& param) {
                           return "Orientation" + std::to_string(param.param.tag);
                         });

// ---- colours, transparency and CMYK ----

constexpr int kHalf = 16;  // each picture below: a left and a right half of 16 x 16

// Two halves of one colour each, `channels` bytes a pixel.
Bytes Halves(const std::vector<std::uint8_t>& left, const std::vector<std::uint8_t>& right) {
  Bytes pixels;
  for (int y = 0; y < kHalf; ++y) {
    for (int x = 0; x < 2 * kHalf; ++x) {
      const auto& colour = x < kHalf ? left : right;
      pixels.insert(pixels.end(), colour.begin(), colour.end());
    }
  }
  return pixels;
}

Bytes HalvesJpeg(const std::vector<std::uint8_t>& left, const std::vector<std::uint8_t>& right,
                 const Bytes& icc = {},
                 const std::function<void(j_compress_ptr)>& beforeStart = {}) {
  return PhotoJpeg(Halves(left, right), 2 * kHalf, kHalf, static_cast<int>(left.size()), {}, icc,
                   beforeStart);
}

Bytes HalvesPng(const std::vector<std::uint8_t>& left, const std::vector<std::uint8_t>& right,
                const Bytes& icc = {}) {
  return picture_writers::EncodePng(Halves(left, right), 2 * kHalf, kHalf,
                                    static_cast<int>(left.size()), 8, 0, icc);
}

Bytes HalvesTiff(const std::vector<std::uint8_t>& left, const std::vector<std::uint8_t>& right,
                 const Bytes& icc) {
  const ScratchFolder folder("photo-tiff");
  const Bytes pixels = Halves(left, right);
  const std::size_t rowBytes = pixels.size() / kHalf;
  std::vector<Bytes> rows;
  for (int y = 0; y < kHalf; ++y) {
    rows.emplace_back(pixels.begin() + static_cast<long>(y * rowBytes),
                      pixels.begin() + static_cast<long>((y + 1) * rowBytes));
  }
  const std::string path = folder.PathOf("halves.tif");
  if (!picture_writers::WriteTiff(path, rows, 0, icc, 3)) return {};
  return ReadFile(path).value_or(Bytes{});
}

// Adobe RGB with its curves as long tables: a profile of three APP2 chunks.
Bytes LargeAdobeRgbProfile() {
  cmsCIExyY white;
  cmsWhitePointFromTemp(&white, 6504);
  const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
  std::vector<cmsUInt16Number> table(20000);
  for (std::size_t i = 0; i < table.size(); ++i) {
    const double v = std::pow(static_cast<double>(i) / (table.size() - 1), 563.0 / 256.0);
    table[i] = static_cast<cmsUInt16Number>(v * 65535 + 0.5);
  }
  cmsToneCurve* curve = cmsBuildTabulatedToneCurve16(
      nullptr, static_cast<cmsUInt32Number>(table.size()), table.data());
  cmsToneCurve* curves[3] = {curve, curve, curve};
  Bytes profile = picture_writers::SaveProfile(cmsCreateRGBProfile(&white, &primaries, curves));
  cmsFreeToneCurve(curve);
  return profile;
}

struct LookCase {
  const char* name;
  std::function<Bytes()> make;
  std::vector<std::uint8_t> left;  // what the middle of each half shows, in sRGB
  std::vector<std::uint8_t> right;
};

class Looks : public ::testing::TestWithParam<LookCase> {};

void ExpectHalves(const std::function<Rgb(int, int)>& pixel, const LookCase& c) {
  ExpectNear(pixel(kHalf / 2, kHalf / 2), c.left, 4, "left half");
  ExpectNear(pixel(kHalf + kHalf / 2, kHalf / 2), c.right, 4, "right half");
}

TEST_P(Looks, InTheConversionAndTheLoaderAlike) {
  const Bytes source = GetParam().make();
  Bytes jpeg;
  ASSERT_EQ(ConvertToJpeg(source, jpeg, false, 95, true, 0), kConvertOk);
  const auto out = picture_writers::DecodeRgb(jpeg);
  ASSERT_EQ(out.width, 2 * kHalf);
  ExpectHalves([&](int x, int y) { return picture_writers::PixelAt(out, x, y); }, GetParam());
  const PictureHandle loaded = LoadPictureFromBytes(source);
  ASSERT_NE(loaded, nullptr);
  ASSERT_LE(loaded->raster->channels, 3);
  ExpectHalves([&](int x, int y) { return RasterPixel(*loaded->raster, x, y); }, GetParam());
}

// Adobe RGB's pure green lies beyond sRGB's: it lands on sRGB's green, clipped. A muted
// green becomes clearly more saturated (shown as sRGB its raw numbers look washed out).
// Expected values from the two spaces' published primaries and curves.
const std::vector<std::uint8_t> kAdobeGreen = {0, 255, 0};
const std::vector<std::uint8_t> kAdobeMutedGreen = {100, 150, 100};
const std::vector<std::uint8_t> kSrgbMutedGreen = {67, 150, 97};

// Adobe's CMYK is stored inverted (255 is no ink): red is magenta and yellow ink.
const std::vector<std::uint8_t> kAdobeRedInks = {255, 0, 0, 255};
const std::vector<std::uint8_t> kAdobeGreyInks = {255, 255, 255, 127};  // black at 128

void StoreAsYcck(j_compress_ptr info) { jpeg_set_colorspace(info, JCS_YCCK); }
void WithoutAdobeMarker(j_compress_ptr info) { info->write_Adobe_marker = FALSE; }

INSTANTIATE_TEST_SUITE_P(
    Sources, Looks,
    ::testing::Values(
        LookCase{"AdobeRgbJpeg",
                 [] {
                   return HalvesJpeg(kAdobeGreen, kAdobeMutedGreen,
                                     picture_writers::AdobeRgbProfile());
                 },
                 kAdobeGreen, kSrgbMutedGreen},
        // A camera in its Adobe RGB mode says so in its Exif alone: converted the same.
        LookCase{"AdobeRgbJpegByCameraExif",
                 [] {
                   return PhotoJpeg(Halves(kAdobeGreen, kAdobeMutedGreen), 2 * kHalf, kHalf, 3,
                                    {{JPEG_APP0 + 1, picture_writers::MakeAdobeRgbExif()}});
                 },
                 kAdobeGreen, kSrgbMutedGreen},
        // A profile says what the numbers mean, whatever the Exif says.
        LookCase{"SrgbProfileOverCameraExif",
                 [] {
                   return PhotoJpeg(Halves(kAdobeGreen, kAdobeMutedGreen), 2 * kHalf, kHalf, 3,
                                    {{JPEG_APP0 + 1, picture_writers::MakeAdobeRgbExif()}},
                                    picture_writers::SrgbProfile());
                 },
                 kAdobeGreen, kAdobeMutedGreen},
        LookCase{"AdobeRgbJpegProfileInThreeChunks",
                 [] { return HalvesJpeg(kAdobeGreen, kAdobeMutedGreen, LargeAdobeRgbProfile()); },
                 kAdobeGreen, kSrgbMutedGreen},
        LookCase{"AdobeRgbPng",
                 [] {
                   return HalvesPng(kAdobeGreen, kAdobeMutedGreen,
                                    picture_writers::AdobeRgbProfile());
                 },
                 kAdobeGreen, kSrgbMutedGreen},
        LookCase{"AdobeRgbTiff",
                 [] {
                   return HalvesTiff(kAdobeGreen, kAdobeMutedGreen,
                                     picture_writers::AdobeRgbProfile());
                 },
                 kAdobeGreen, kSrgbMutedGreen},
        // Grey stored linearly: half the light (128) is sRGB's 188, and stays grey.
        LookCase{"LinearGreyJpeg",
                 [] { return HalvesJpeg({0}, {128}, picture_writers::LinearGreyProfile()); },
                 {0, 0, 0},
                 {188, 188, 188}},
        LookCase{"LinearGreyPng",
                 [] { return HalvesPng({0}, {128}, picture_writers::LinearGreyProfile()); },
                 {0, 0, 0},
                 {188, 188, 188}},
        // A profile Little CMS refuses leaves the numbers as they are.
        LookCase{"RefusedProfileJpeg",
                 [] { return HalvesJpeg(kAdobeGreen, kAdobeMutedGreen, Bytes(600, 0x41)); },
                 kAdobeGreen, kAdobeMutedGreen},
        // Transparency over white paper: none, half and full coverage.
        LookCase{"RgbaPng",
                 [] {
                   return HalvesPng({200, 20, 40, 0}, {200, 20, 40, 128});
                 },
                 {255, 255, 255},
                 {227, 137, 147}},
        LookCase{"OpaqueRgbaPng",
                 [] {
                   return HalvesPng({200, 20, 40, 255}, {0, 0, 0, 255});
                 },
                 {200, 20, 40},
                 {0, 0, 0}},
        LookCase{"GreyAlphaPng",
                 [] {
                   return HalvesPng({0, 0}, {0, 128});
                 },
                 {255, 255, 255},
                 {127, 127, 127}},
        // CMYK without a profile: the plain arithmetic of inks over white paper.
        LookCase{"AdobeCmykJpeg",
                 [] { return HalvesJpeg(kAdobeRedInks, kAdobeGreyInks); },
                 {255, 0, 0},
                 {127, 127, 127}},
        LookCase{"AdobeYcckJpeg",
                 [] { return HalvesJpeg(kAdobeRedInks, kAdobeGreyInks, {}, StoreAsYcck); },
                 {255, 0, 0},
                 {127, 127, 127}},
        LookCase{"CmykJpegWithoutAdobeMarker",
                 [] {
                   return HalvesJpeg({0, 255, 255, 0}, {0, 0, 0, 128}, {}, WithoutAdobeMarker);
                 },
                 {255, 0, 0},
                 {127, 127, 127}},
        // Through its profile, whose inks print red and blue exchanged: the plain way
        // would give red.
        LookCase{"AdobeCmykJpegWithProfile",
                 [] {
                   return HalvesJpeg(kAdobeRedInks, kAdobeGreyInks,
                                     picture_writers::SwappedInksCmykProfile());
                 },
                 {0, 0, 255},
                 {127, 127, 127}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace bj::imaging

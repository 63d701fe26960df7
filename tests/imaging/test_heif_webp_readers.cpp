// HEIC, AVIF and WebP sources, made here with libheif's and libwebp's own encoders, as
// the conversion and the picture loader read them: upright, in sRGB, on white.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

#include "imaging/convert/convert.h"
#include "imaging/core/alpha_blend.h"
#include "imaging/core/byte_source.h"
#include "imaging/draw/picture.h"
#include "imaging/formats/picture_readers.h"
#include "platform/file.h"
#include "tests/imaging/heif_webp_writers.h"

namespace {

using namespace picture_writers;
using bj::imaging::ConvertOptions;
using bj::imaging::ConvertToJpeg;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kTolerance = 14;  // lossy coding of flat quadrants, twice

// The stored pixel a viewer shows at upright (x, y), by the Exif meaning of the eight
// orientations, for a picture stored width x height.
void StoredPoint(int orientation, int x, int y, int width, int height, int& sx, int& sy) {
  switch (orientation) {
    case 2: sx = width - 1 - x; sy = y; break;
    case 3: sx = width - 1 - x; sy = height - 1 - y; break;
    case 4: sx = x; sy = height - 1 - y; break;
    case 5: sx = y; sy = x; break;
    case 6: sx = y; sy = height - 1 - x; break;
    case 7: sx = width - 1 - y; sy = height - 1 - x; break;
    case 8: sx = width - 1 - y; sy = x; break;
    default: sx = x; sy = y; break;
  }
}

// Per quadrant: opaque, transparent, half, opaque.
constexpr std::uint8_t kQuadrantAlpha[4] = {255, 0, 128, 255};

Bytes QuadrantsWithAlpha() {
  Bytes pixels;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Rgb c = QuadrantColour(x, y, kWidth, kHeight);
      pixels.insert(pixels.end(), {c.r, c.g, c.b, kQuadrantAlpha[QuadrantOf(x, y, kWidth, kHeight)]});
    }
  }
  return pixels;
}

Rgb OnWhite(Rgb c, std::uint8_t alpha) {
  using bj::imaging::BlendOntoWhite;
  return {BlendOntoWhite(c.r, alpha), BlendOntoWhite(c.g, alpha), BlendOntoWhite(c.b, alpha)};
}

// Display P3 (H.273 primaries 12, D65, sRGB's curve) as Little CMS builds it.
Bytes DisplayP3Profile() {
  const cmsCIExyY white = {0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries = {{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
  const cmsFloat64Number srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgb);
  cmsToneCurve* curves[3] = {curve, curve, curve};
  const Bytes bytes = SaveProfile(cmsCreateRGBProfile(&white, &primaries, curves));
  cmsFreeToneCurve(curve);
  return bytes;
}

// A Display P3 colour as sRGB shows it (clipped where sRGB has no such colour).
Rgb FromDisplayP3(Rgb c) {
  const Bytes p3 = DisplayP3Profile();
  cmsHPROFILE from = cmsOpenProfileFromMem(p3.data(), static_cast<cmsUInt32Number>(p3.size()));
  cmsHPROFILE to = cmsCreate_sRGBProfile();
  cmsHTRANSFORM transform = cmsCreateTransform(from, TYPE_RGB_8, to, TYPE_RGB_8,
                                               INTENT_RELATIVE_COLORIMETRIC,
                                               cmsFLAGS_BLACKPOINTCOMPENSATION);
  std::uint8_t in[3] = {c.r, c.g, c.b};
  std::uint8_t out[3] = {};
  cmsDoTransform(transform, in, out, 1);
  cmsDeleteTransform(transform);
  cmsCloseProfile(from);
  cmsCloseProfile(to);
  return {out[0], out[1], out[2]};
}

bool Near(Rgb a, Rgb b, int tolerance = kTolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

std::string Shown(Rgb c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

struct PixelCase {
  const char* name;
  std::function<Bytes()> make;
  int orientation;                            // what the picture must be turned by
  std::function<Rgb(Rgb, std::uint8_t)> look;  // a stored colour and its alpha as shown
  int encoder;                                // the heif_compression_format it needs, or 0
};

void PrintTo(const PixelCase& c, std::ostream* out) { *out << c.name; }

Rgb AsStored(Rgb c, std::uint8_t) { return c; }
Rgb AsP3(Rgb c, std::uint8_t) { return FromDisplayP3(c); }

class PixelsAsShown : public testing::TestWithParam<PixelCase> {};

// Each quadrant's centre in the JPEG written, in the upright picture, against the colour
// the stored quadrant it came from must show; the loader gives the same size.
TEST_P(PixelsAsShown, TurnedColouredAndOnWhite) {
  const PixelCase& c = GetParam();
  if (c.encoder != 0 && !CanEncodeHeif(static_cast<heif_compression_format>(c.encoder))) {
    GTEST_SKIP() << "libheif on this machine has no encoder for format " << c.encoder;
  }
  const Bytes source = c.make();
  ASSERT_FALSE(source.empty());
  Bytes jpeg;
  ASSERT_EQ(ConvertToJpeg(source, jpeg, false, 95, true, 0), bj::imaging::kConvertOk);
  const Decoded out = DecodeRgb(jpeg);
  const bool sideways = c.orientation >= 5;
  ASSERT_EQ(out.width, sideways ? kHeight : kWidth);
  ASSERT_EQ(out.height, sideways ? kWidth : kHeight);
  for (const auto& [fx, fy] : {std::pair{1, 1}, {3, 1}, {1, 3}, {3, 3}}) {
    const int x = out.width * fx / 4;
    const int y = out.height * fy / 4;
    int sx = 0;
    int sy = 0;
    StoredPoint(c.orientation, x, y, kWidth, kHeight, sx, sy);
    const std::uint8_t alpha = kQuadrantAlpha[QuadrantOf(sx, sy, kWidth, kHeight)];
    const Rgb expected = c.look(QuadrantColour(sx, sy, kWidth, kHeight), alpha);
    EXPECT_TRUE(Near(PixelAt(out, x, y), expected))
        << "at " << x << ", " << y << ": " << Shown(PixelAt(out, x, y)) << " for "
        << Shown(expected);
  }

  const auto loaded = bj::imaging::LoadPictureFromBytes(source);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->raster->width, out.width);
  EXPECT_EQ(loaded->raster->height, out.height);
  EXPECT_EQ(loaded->raster->channels, 3);
  // The size comes from the file's boxes or chunks, without a decode.
  bj::imaging::ByteSource bytes(source);
  const bj::imaging::PictureProbe probe = bj::imaging::ProbePicture(bytes);
  ASSERT_TRUE(probe.size);
  EXPECT_EQ(probe.size->width, out.width);
  EXPECT_EQ(probe.size->height, out.height);
  EXPECT_FALSE(probe.decoded);
}

HeifForm Heif(int orientation = 1, int nclxPrimaries = 0, int bits = 8,
              heif_compression_format format = heif_compression_HEVC) {
  HeifForm form;
  form.orientation = orientation;
  form.nclxPrimaries = nclxPrimaries;
  form.bits = bits;
  form.format = format;
  return form;
}

WebpForm Webp(bool lossless, Bytes icc = {}, Bytes exif = {}, std::string xmp = {}) {
  WebpForm form;
  form.lossless = lossless;
  form.icc = std::move(icc);
  form.exif = std::move(exif);
  form.xmp = std::move(xmp);
  return form;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PixelsAsShown,
    testing::Values(
        PixelCase{"Heic", [] { return MakeHeif(kWidth, kHeight); }, 1, AsStored,
                  heif_compression_HEVC},
        PixelCase{"HeicMirrored", [] { return MakeHeif(kWidth, kHeight, Heif(2)); }, 2, AsStored,
                  heif_compression_HEVC},
        // An iPhone writes the turn in Exif too: it is applied once.
        PixelCase{"HeicTurnedWithTheSameTurnInExif",
                  [] {
                    HeifForm form = Heif(6);
                    form.exif = MakeExif(6);
                    return MakeHeif(kWidth, kHeight, form);
                  },
                  6, AsStored, heif_compression_HEVC},
        PixelCase{"HeicTransverse", [] { return MakeHeif(kWidth, kHeight, Heif(7)); }, 7, AsStored,
                  heif_compression_HEVC},
        PixelCase{"HeicDisplayP3ByNclx",
                  [] { return MakeHeif(kWidth, kHeight, Heif(1, 12)); }, 1,
                  AsP3, heif_compression_HEVC},
        PixelCase{"HeicDisplayP3ByProfile",
                  [] {
                    HeifForm form;
                    form.icc = DisplayP3Profile();
                    return MakeHeif(kWidth, kHeight, form);
                  },
                  1,
                  AsP3, heif_compression_HEVC},
        PixelCase{"Heic10Bit", [] { return MakeHeif(kWidth, kHeight, Heif(1, 0, 10)); }, 1,
                  AsStored, heif_compression_HEVC},
        PixelCase{"Heic10BitDisplayP3",
                  [] { return MakeHeif(kWidth, kHeight, Heif(1, 12, 10)); },
                  1, AsP3, heif_compression_HEVC},
        // libavif leaves irot and imir to the viewer; libheif applies them.
        PixelCase{"AvifTurnedAnticlockwise",
                  [] {
                    return MakeHeif(kWidth, kHeight, Heif(8, 0, 8, heif_compression_AV1));
                  },
                  8, AsStored, heif_compression_AV1},
        PixelCase{"AvifWithAlpha",
                  [] {
                    return MakeHeif(QuadrantsWithAlpha(), kWidth, kHeight, 4,
                                    Heif(1, 0, 8, heif_compression_AV1));
                  },
                  1, OnWhite, heif_compression_AV1},
        PixelCase{"WebpWithAlpha",
                  [] { return MakeWebp(QuadrantsWithAlpha(), kWidth, kHeight, 4); }, 1, OnWhite, 0},
        PixelCase{"LossyWebp", [] { return MakeWebp(kWidth, kHeight, Webp(false)); },
                  1, AsStored, 0},
        PixelCase{"WebpTurnedByExif",
                  [] { return MakeWebp(kWidth, kHeight, Webp(true, {}, MakeExif(6))); }, 6,
                  AsStored, 0},
        PixelCase{"WebpDisplayP3",
                  [] { return MakeWebp(kWidth, kHeight, Webp(true, DisplayP3Profile())); }, 1,
                  AsP3, 0}),
    [](const testing::TestParamInfo<PixelCase>& param) { return param.param.name; });

// The colour test above only tells a conversion apart where P3 and sRGB differ: so they
// must, by more than the tolerance, for the red, green and yellow quadrants (the two
// spaces share their blue).
TEST(DisplayP3Fixture, DiffersFromSrgbAndPureGreenClipsToSrgbGreen) {
  for (const std::size_t q : {0u, 1u, 3u}) {
    EXPECT_FALSE(Near(FromDisplayP3(kQuadrantColours[q]), kQuadrantColours[q]))
        << Shown(kQuadrantColours[q]);
  }
  EXPECT_TRUE(Near(FromDisplayP3({0, 255, 0}), {0, 255, 0}, 2));
}

TEST(DisplayP3Heic, PureGreenLandsNearSrgbGreen) {
  if (!CanEncodeHeif(heif_compression_HEVC)) GTEST_SKIP() << "no HEVC encoder in libheif";
  const Bytes green = [] {
    Bytes pixels;
    for (int i = 0; i < kWidth * kHeight; ++i) pixels.insert(pixels.end(), {0, 255, 0});
    return pixels;
  }();
  Bytes jpeg;
  ASSERT_EQ(ConvertToJpeg(MakeHeif(green, kWidth, kHeight, 3, Heif(1, 12)), jpeg,
                          false, 95, true, 0),
            bj::imaging::kConvertOk);
  EXPECT_TRUE(Near(PixelAt(DecodeRgb(jpeg), kWidth / 2, kHeight / 2), {0, 255, 0}));
}

// A grid of coded tiles, as a phone stores its photographs (an iPhone's are 48 tiles).
// libheif's encoder here writes no grid: the file was made by bench/heif_grid.py from four
// 64 x 64 tiles, red, green, blue and yellow, shown as 120 x 100. It is decoded whole and
// cut to its size.
TEST(GridHeic, DecodesWholeCutToItsSize) {
  const auto grid = bj::ReadFile(BATCHJPEG_TEST_FILES "/grid_2x2.heic");
  ASSERT_TRUE(grid);
  Bytes jpeg;
  ASSERT_EQ(ConvertToJpeg(*grid, jpeg, false, 95, true, 0), bj::imaging::kConvertOk);
  const Decoded decoded = DecodeRgb(jpeg);
  ASSERT_EQ(decoded.width, 120);
  ASSERT_EQ(decoded.height, 100);
  const struct {
    int x, y;
    Rgb colour;
  } corners[] = {{10, 10, {255, 0, 0}}, {110, 10, {0, 255, 0}}, {10, 90, {0, 0, 255}},
                 {110, 90, {255, 255, 0}}};
  for (const auto& corner : corners) {
    EXPECT_TRUE(Near(PixelAt(decoded, corner.x, corner.y), corner.colour))
        << corner.x << "," << corner.y << ": " << Shown(PixelAt(decoded, corner.x, corner.y));
  }
}

struct FailureCase {
  const char* name;
  std::function<Bytes()> make;
  std::int32_t code;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

Bytes FirstPart(Bytes bytes, double share) {
  bytes.resize(static_cast<std::size_t>(static_cast<double>(bytes.size()) * share));
  return bytes;
}

class FailuresSaySo : public testing::TestWithParam<FailureCase> {};

TEST_P(FailuresSaySo, WithTheirCodeAndNoJpeg) {
  if (!CanEncodeHeif(heif_compression_HEVC)) GTEST_SKIP() << "no HEVC encoder in libheif";
  Bytes jpeg;
  EXPECT_EQ(ConvertToJpeg(GetParam().make(), jpeg, false, 60, true, 0), GetParam().code);
  EXPECT_TRUE(jpeg.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailuresSaySo,
    testing::Values(
        FailureCase{"TruncatedHeic", [] { return FirstPart(MakeHeif(256, 192), 0.6); },
                    bj::imaging::kConvertDamaged},
        FailureCase{"TruncatedWebp",
                    [] { return FirstPart(MakeWebp(256, 192, Webp(false)), 0.6); },
                    bj::imaging::kConvertDamaged},
        FailureCase{"TextNamedHeic",
                    [] {
                      const std::string text = "not a picture, whatever its name says\n";
                      return Bytes(text.begin(), text.end());
                    },
                    bj::imaging::kConvertUnsupported},
        // A video's file type box: no HEIF brand, so libheif is never asked.
        FailureCase{"Mp4FileTypeBox",
                    [] {
                      return Bytes{0, 0, 0, 24, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm', 0, 0, 2, 0,
                                   'i', 's', 'o', 'm', 'm', 'p', '4', '1'};
                    },
                    bj::imaging::kConvertUnsupported}),
    [](const testing::TestParamInfo<FailureCase>& param) { return param.param.name; });

struct PhotoInfoCase {
  const char* name;
  std::function<Bytes()> make;
  int encoder;
};

void PrintTo(const PhotoInfoCase& c, std::ostream* out) { *out << c.name; }

constexpr const char* kXmpPacket =
    "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
    "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'/></x:xmpmeta>";

class PhotoInfoKept : public testing::TestWithParam<PhotoInfoCase> {};

// With the choice, the Exif (saying upright now) and the XMP go to the JPEG; without
// it, nothing does.
TEST_P(PhotoInfoKept, ExifMarkedUprightAndXmpOnlyByChoice) {
  if (GetParam().encoder != 0 &&
      !CanEncodeHeif(static_cast<heif_compression_format>(GetParam().encoder))) {
    GTEST_SKIP() << "no encoder in libheif";
  }
  const Bytes source = GetParam().make();
  Bytes kept;
  ASSERT_EQ(ConvertToJpeg(source, kept, false, 80, true, 0, ConvertOptions{true, false}),
            bj::imaging::kConvertOk);
  const Decoded picture = DecodeRgb(kept);
  EXPECT_EQ(picture.width, kHeight);  // turned once, by whichever record holds the turn
  Bytes exif;
  Bytes xmp;
  for (const Marker& marker : ListMarkers(kept)) {
    if (marker.code != 0xE1) continue;
    (marker.data[0] == 'E' ? exif : xmp) = marker.data;
  }
  ASSERT_FALSE(exif.empty());
  EXPECT_EQ(ReadExif(exif).orientation, 1);
  EXPECT_EQ(ReadExif(exif).make, kCameraMake);
  EXPECT_NE(std::string(xmp.begin(), xmp.end()).find(kXmpPacket), std::string::npos);

  Bytes plain;
  ASSERT_EQ(ConvertToJpeg(source, plain, false, 80, true, 0), bj::imaging::kConvertOk);
  for (const Marker& marker : ListMarkers(plain)) EXPECT_NE(marker.code, 0xE1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhotoInfoKept,
    testing::Values(PhotoInfoCase{"Heic",
                                  [] {
                                    HeifForm form = Heif(6);
                                    form.exif = MakeExif(6);
                                    form.xmp = kXmpPacket;
                                    return MakeHeif(kWidth, kHeight, form);
                                  },
                                  heif_compression_HEVC},
                    PhotoInfoCase{"Webp",
                                  [] {
                                    Bytes exif = MakeExif(6);
                                    exif.erase(exif.begin(), exif.begin() + 6);  // TIFF on
                                    return MakeWebp(kWidth, kHeight,
                                                    Webp(true, {}, exif, kXmpPacket));
                                  },
                                  0}),
    [](const testing::TestParamInfo<PhotoInfoCase>& param) { return param.param.name; });

}  // namespace

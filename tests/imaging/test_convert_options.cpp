// The user's two choices in the conversion: keeping the photo information, and keeping
// an original that its conversion would only make larger.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "imaging/convert/convert.h"
#include "imaging/jpeg/jpeg_markers.h"
#include "imaging/metadata/photo_segments.h"
#include "platform/file.h"
#include "tests/imaging/picture_writers.h"
#include "tests/platform/scratch_folder.h"

namespace bj::imaging {
namespace {

using picture_writers::Marker;

const std::string kXmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
const std::string kIptc = "8BIM\x04\x04 caption";

// A photograph as a camera writes it: Exif turned a quarter with a thumbnail, XMP, IPTC,
// and the profile given.
Bytes CameraJpeg(const Bytes& icc) {
  const std::vector<Marker> markers = {
      {JPEG_APP0 + 1, picture_writers::MakeExif(6, 3000)},
      {JPEG_APP0 + 1, picture_writers::XmpSegment(kXmp)},
      {JPEG_APP0 + 13, picture_writers::IptcSegment(kIptc)},
  };
  return picture_writers::MakeSolidJpeg(24, 16, 3, {90, 140, 200}, markers, icc);
}

struct MetadataCase {
  const char* name;
  Bytes (*profile)();
  bool profileKept;  // kept only when the pixels were not converted from it
};

class KeepMetadata : public testing::TestWithParam<MetadataCase> {};

TEST_P(KeepMetadata, CarriesTheSourcesInformationMarkedUpright) {
  const Bytes source = CameraJpeg(GetParam().profile());
  Bytes jpeg;
  ASSERT_EQ(ConvertToJpeg(source, jpeg, false, 80, true, 0, {.keepMetadata = true}), kConvertOk);
  const PhotoSegments kept = ReadPhotoSegments(jpeg);
  const auto exif = picture_writers::ReadExif(kept.exif);
  EXPECT_EQ(exif.orientation, 1);
  EXPECT_EQ(exif.make, picture_writers::kCameraMake);
  EXPECT_EQ(exif.thumbnailBytes, 0u);
  EXPECT_EQ(kept.xmp, picture_writers::XmpSegment(kXmp));
  EXPECT_EQ(kept.iptc, std::vector<Bytes>{picture_writers::IptcSegment(kIptc)});
  EXPECT_EQ(kept.icc, GetParam().profileKept ? GetParam().profile() : Bytes{});
  // The pixels are upright: the stored 24 x 16 comes out 16 x 24.
  const auto out = picture_writers::DecodeRgb(jpeg);
  EXPECT_EQ(out.width, 16);
  EXPECT_EQ(out.height, 24);
}

TEST_P(KeepMetadata, ByDefaultNothingButTheJfifHeader) {
  Bytes jpeg;
  ASSERT_EQ(ConvertToJpeg(CameraJpeg(GetParam().profile()), jpeg, false, 80, true, 0), kConvertOk);
  EXPECT_TRUE(ReadPhotoSegments(jpeg).empty());
  for (const Marker& marker : picture_writers::ListMarkers(jpeg)) {
    EXPECT_TRUE(marker.code == JPEG_APP0 || marker.code < JPEG_APP0 || marker.code > JPEG_APP0 + 15)
        << "marker " << marker.code;
  }
}

INSTANTIATE_TEST_SUITE_P(Profiles, KeepMetadata,
                         testing::Values(MetadataCase{"None", [] { return Bytes{}; }, false},
                                         MetadataCase{"Srgb", picture_writers::SrgbProfile, true},
                                         MetadataCase{"AdobeRgb", picture_writers::AdobeRgbProfile,
                                                      false}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- keeping a JPEG's own picture ----

// Stored at quality 20, so its conversion at 95 comes out larger; with everything a
// phone puts in a photo: Exif with a thumbnail, XMP and IPTC.
Bytes SmallPhoto(int orientation = 1, int width = 128, int height = 80, const Bytes& icc = {}) {
  const std::vector<Marker> markers = {
      {JPEG_APP0 + 1, picture_writers::MakeExif(orientation, 3000)},
      {JPEG_APP0 + 1, picture_writers::XmpSegment(kXmp)},
      {JPEG_APP0 + 13, picture_writers::IptcSegment(kIptc)},
  };
  return picture_writers::MakeDetailedJpeg(width, height, 20, markers, icc);
}

const Bytes& LargeJpeg() {
  static const Bytes bytes = picture_writers::MakeDetailedJpeg(120, 80, 100);
  return bytes;
}

// Whether the file carries nothing but what decoding needs: no APPn marker but JFIF's,
// and no comment.
bool CarriesNothing(const Bytes& jpeg) {
  for (const Marker& marker : picture_writers::ListMarkers(jpeg)) {
    const bool app = marker.code >= JPEG_APP0 && marker.code <= JPEG_APP0 + 15;
    if ((app && marker.code != JPEG_APP0) || marker.code == JPEG_COM) return false;
  }
  return true;
}

// The largest difference of one channel between two decoded pictures of one size, the
// second read as turned by `orientation` 1 or 6.
int LargestDifference(const picture_writers::Decoded& upright,
                      const picture_writers::Decoded& stored, int orientation) {
  int largest = 0;
  for (int y = 0; y < upright.height; ++y) {
    for (int x = 0; x < upright.width; ++x) {
      const auto a = picture_writers::PixelAt(upright, x, y);
      const auto b = orientation == 6 ? picture_writers::PixelAt(stored, y, stored.height - 1 - x)
                                      : picture_writers::PixelAt(stored, x, y);
      largest = std::max({largest, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
  }
  return largest;
}

class KeepLarger : public testing::Test {
 protected:
  std::string Write(const std::string& name, const Bytes& bytes) {
    const std::string path = folder_.PathOf(name);
    EXPECT_TRUE(WriteFile(path, bytes));
    return path;
  }

  ScratchFolder folder_{"keep-larger"};
};

// The original's picture is kept, not its information: decoded it is the very same
// pixels, but the output holds nothing a converted output would not.
TEST_F(KeepLarger, AJpegThatWouldGrowKeepsItsPictureButNotItsInformation) {
  const Bytes photo = SmallPhoto();
  const std::string source = Write("small.jpg", photo);
  const std::string target = folder_.PathOf("out.jpg");
  EXPECT_EQ(ConvertToJpeg(source, target, false, 95, true, 0, {.keepLarger = true}),
            kConvertKeptOriginal);
  const Bytes out = *ReadFile(target);
  EXPECT_TRUE(CarriesNothing(out));
  EXPECT_TRUE(ReadPhotoSegments(out).empty());
  EXPECT_LT(out.size(), photo.size() - 3000);  // without the thumbnail
  EXPECT_EQ(picture_writers::DecodeRgb(out).rgb, picture_writers::DecodeRgb(photo).rgb);
  EXPECT_EQ(folder_.Entries().size(), 2u);  // nothing left beside them

  // With the photo information: what a converted output carries, no more.
  EXPECT_EQ(ConvertToJpeg(source, target, false, 95, true, 0,
                          {.keepMetadata = true, .keepLarger = true}),
            kConvertKeptOriginal);
  const Bytes kept = *ReadFile(target);
  const PhotoSegments segments = ReadPhotoSegments(kept);
  const auto exif = picture_writers::ReadExif(segments.exif);
  EXPECT_EQ(exif.orientation, 1);
  EXPECT_EQ(exif.make, picture_writers::kCameraMake);
  EXPECT_EQ(exif.thumbnailBytes, 0u);
  EXPECT_EQ(segments.xmp, picture_writers::XmpSegment(kXmp));
  EXPECT_EQ(segments.iptc, std::vector<Bytes>{picture_writers::IptcSegment(kIptc)});
  EXPECT_EQ(picture_writers::DecodeRgb(kept).rgb, picture_writers::DecodeRgb(photo).rgb);

  // Unticked, the larger conversion is written as before.
  EXPECT_EQ(ConvertToJpeg(source, target, false, 95, true, 0), kConvertOk);
  EXPECT_GT(ReadFile(target)->size(), out.size());
}

// In place, the kept form replaces the source; a second run finds it already in that
// form and leaves the file as it is.
TEST_F(KeepLarger, InPlaceTheKeptFormReplacesTheSourceOnce) {
  const Bytes photo = SmallPhoto();
  const std::string path = Write("small.jpg", photo);
  EXPECT_EQ(ConvertToJpeg(path, path, false, 95, true, 0, {.keepLarger = true}),
            kConvertKeptOriginal);
  const Bytes once = *ReadFile(path);
  EXPECT_TRUE(CarriesNothing(once));
  EXPECT_EQ(picture_writers::DecodeRgb(once).rgb, picture_writers::DecodeRgb(photo).rgb);
  EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"small.jpg"});

  const auto before = std::filesystem::last_write_time(path);
  const auto inode = std::filesystem::status(path);
  EXPECT_EQ(ConvertToJpeg(path, path, false, 95, true, 0, {.keepLarger = true}),
            kConvertKeptOriginal);
  EXPECT_EQ(ReadFile(path), once);
  EXPECT_EQ(std::filesystem::last_write_time(path), before);
}

struct Size {
  int width;
  int height;
  bool operator==(const Size&) const = default;
};

struct KeepCase {
  const char* name;
  Bytes (*source)();
  std::int32_t result;    // kept, or converted though larger
  Size size;              // of the output, upright
  int orientation;        // the source's
  int largestDifference;  // from the source's own pixels, upright; -1: not compared
};

void PrintTo(const KeepCase& c, std::ostream* out) { *out << c.name; }

class KeepOnlyWhatShowsTheSame : public testing::TestWithParam<KeepCase> {};

// An original is kept only where its picture as it is shows what the conversion would:
// upright (turned without loss where the JPEG allows it), in sRGB, not CMYK. Any other
// is converted, larger as it is.
TEST_P(KeepOnlyWhatShowsTheSame, AtQuality95) {
  const Bytes source = GetParam().source();
  Bytes jpeg;
  ASSERT_EQ(ConvertToJpeg(source, jpeg, false, 95, true, 0, {.keepLarger = true}),
            GetParam().result);
  EXPECT_TRUE(CarriesNothing(jpeg));
  const auto out = picture_writers::DecodeRgb(jpeg);
  EXPECT_EQ((Size{out.width, out.height}), GetParam().size);
  if (GetParam().largestDifference >= 0) {
    EXPECT_LE(LargestDifference(out, picture_writers::DecodeRgb(source), GetParam().orientation),
              GetParam().largestDifference);
  }
  if (GetParam().result == kConvertKeptOriginal) {
    EXPECT_LT(jpeg.size(), source.size());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, KeepOnlyWhatShowsTheSame,
    testing::Values(
        KeepCase{"Upright", [] { return SmallPhoto(); }, kConvertKeptOriginal, {128, 80}, 1, 0},
        // 128 x 80 is whole blocks of 16 x 16: the turn is perfect.
        KeepCase{"TurnedWholeBlocks", [] { return SmallPhoto(6); }, kConvertKeptOriginal,
                 {80, 128}, 6, 2},
        // 123 x 77 ends in partial blocks that a turn would move: converted.
        KeepCase{"TurnedPartialBlocks", [] { return SmallPhoto(6, 123, 77); }, kConvertOk,
                 {77, 123}, 6, -1},
        KeepCase{"SrgbProfile",
                 [] { return SmallPhoto(1, 128, 80, picture_writers::SrgbProfile()); },
                 kConvertKeptOriginal, {128, 80}, 1, 0},
        KeepCase{"AdobeRgbProfile",
                 [] { return SmallPhoto(1, 128, 80, picture_writers::AdobeRgbProfile()); },
                 kConvertOk, {128, 80}, 1, -1},
        KeepCase{"Cmyk", [] { return picture_writers::MakeJpeg(64, 48, 4, 20); }, kConvertOk,
                 {64, 48}, 1, -1}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(KeepLarger, AJpegThatShrinksIsConverted) {
  const std::string source = Write("large.jpg", LargeJpeg());
  const std::string target = folder_.PathOf("out.jpg");
  EXPECT_EQ(ConvertToJpeg(source, target, false, 40, true, 0, {.keepLarger = true}), kConvertOk);
  EXPECT_LT(ReadFile(target)->size(), LargeJpeg().size());
}

TEST_F(KeepLarger, OnlyAJpegSourceIsKept) {
  const Bytes png = picture_writers::MakePng(8, 8, 3);
  const std::string target = folder_.PathOf("out.jpg");
  // The conversion of so small a picture is larger than the PNG; a PNG is no JPEG to keep.
  EXPECT_EQ(ConvertToJpeg(Write("tiny.png", png), target, false, 95, true, 0, {.keepLarger = true}),
            kConvertOk);
  const auto out = ReadFile(target);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->at(0), 0xFF);
  EXPECT_EQ(out->at(1), 0xD8);
}

TEST_F(KeepLarger, AFailedConversionIsNoKeptOriginal) {
  Bytes cut = SmallPhoto();
  cut.resize(cut.size() - 200);  // inside the scan
  const std::string source = Write("cut.jpg", cut);
  EXPECT_EQ(
      ConvertToJpeg(source, folder_.PathOf("out.jpg"), false, 95, true, 0, {.keepLarger = true}),
      kConvertDamaged);
  EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"cut.jpg"});
}

// ---- never compressed twice ----

class KeepAtQuality : public KeepLarger {};

// A JPEG stored at most as finely as the quality asks is kept as it is; one stored more
// finely is converted. Whether the output would be larger plays no part.
TEST_F(KeepAtQuality, AJpegAtOrBelowTheQualityIsNotEncodedAgain) {
  const Bytes photo = picture_writers::MakeDetailedJpeg(128, 80, 60);
  const std::string source = Write("photo.jpg", photo);
  const std::string target = folder_.PathOf("out.jpg");
  for (const int quality : {60, 75}) {
    EXPECT_EQ(ConvertToJpeg(source, target, false, quality, true, 0, {.keepAtQuality = true}),
              kConvertAlreadyAtQuality)
        << quality;
    EXPECT_EQ(picture_writers::DecodeRgb(*ReadFile(target)).rgb,
              picture_writers::DecodeRgb(photo).rgb);
  }
  EXPECT_EQ(ConvertToJpeg(source, target, false, 59, true, 0, {.keepAtQuality = true}),
            kConvertOk);
  EXPECT_EQ(ConvertToJpeg(source, target, false, 60, true, 0), kConvertOk);
}

// A second run over its own outputs writes nothing new: the very same bytes stay.
TEST_F(KeepAtQuality, ASecondRunInPlaceLeavesItsOutputsAsTheyAre) {
  for (const bool keepMetadata : {false, true}) {
    const std::string path = Write("photo.jpg", SmallPhoto());
    const ConvertOptions options{.keepMetadata = keepMetadata, .keepAtQuality = true};
    ASSERT_EQ(ConvertToJpeg(path, path, false, 10, true, 0, options), kConvertOk);
    const Bytes once = *ReadFile(path);
    const auto before = std::filesystem::last_write_time(path);
    EXPECT_EQ(ConvertToJpeg(path, path, false, 10, true, 0, options), kConvertAlreadyAtQuality);
    EXPECT_EQ(ReadFile(path), once);
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"photo.jpg"});
  }
}

TEST_F(KeepAtQuality, InMemoryTheKeptFormIsTheResult) {
  const Bytes photo = SmallPhoto();
  Bytes jpeg;
  EXPECT_EQ(ConvertToJpeg(photo, jpeg, false, 60, true, 0, {.keepAtQuality = true}),
            kConvertAlreadyAtQuality);
  EXPECT_TRUE(CarriesNothing(jpeg));
  EXPECT_EQ(picture_writers::DecodeRgb(jpeg).rgb, picture_writers::DecodeRgb(photo).rgb);
  // Turned, where the turn is not perfect: converted after all.
  EXPECT_EQ(ConvertToJpeg(SmallPhoto(6, 123, 77), jpeg, false, 60, true, 0,
                          {.keepAtQuality = true}),
            kConvertOk);
  EXPECT_EQ(picture_writers::DecodeRgb(jpeg).width, 77);
}

}  // namespace
}  // namespace bj::imaging

// The user's two choices in the conversion: keeping the photo information, and keeping
// an original that its conversion would only make larger.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/convert.h"
#include "imaging/photo_segments.h"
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

// ---- keep the original when the conversion would be larger ----

const Bytes& SmallJpeg() {
  static const Bytes bytes = picture_writers::MakeDetailedJpeg(120, 80, 20);
  return bytes;
}
const Bytes& LargeJpeg() {
  static const Bytes bytes = picture_writers::MakeDetailedJpeg(120, 80, 100);
  return bytes;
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

TEST_F(KeepLarger, AJpegThatWouldGrowIsCopiedAsItIs) {
  const std::string source = Write("small.jpg", SmallJpeg());
  const std::string target = folder_.PathOf("out.jpg");
  EXPECT_EQ(ConvertToJpeg(source, target, false, 95, true, 0, {.keepLarger = true}),
            kConvertKeptOriginal);
  EXPECT_EQ(ReadFile(target), SmallJpeg());
  EXPECT_EQ(folder_.Entries().size(), 2u);  // nothing left beside them

  // Unticked, the larger conversion is written as before.
  EXPECT_EQ(ConvertToJpeg(source, target, false, 95, true, 0), kConvertOk);
  EXPECT_GT(ReadFile(target)->size(), SmallJpeg().size());
}

TEST_F(KeepLarger, InPlaceTheSourceIsLeftUntouched) {
  const std::string path = Write("small.jpg", SmallJpeg());
  const auto before = std::filesystem::last_write_time(path);
  EXPECT_EQ(ConvertToJpeg(path, path, false, 95, true, 0, {.keepLarger = true}),
            kConvertKeptOriginal);
  EXPECT_EQ(ReadFile(path), SmallJpeg());
  EXPECT_EQ(std::filesystem::last_write_time(path), before);
  EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"small.jpg"});
}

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

TEST_F(KeepLarger, InMemoryTheSourceBytesAreTheResult) {
  Bytes jpeg;
  EXPECT_EQ(ConvertToJpeg(SmallJpeg(), jpeg, false, 95, true, 0, {.keepLarger = true}),
            kConvertKeptOriginal);
  EXPECT_EQ(jpeg, SmallJpeg());
  EXPECT_EQ(ConvertToJpeg(LargeJpeg(), jpeg, false, 40, true, 0, {.keepLarger = true}), kConvertOk);
  EXPECT_LT(jpeg.size(), LargeJpeg().size());
}

TEST_F(KeepLarger, AFailedConversionIsNoKeptOriginal) {
  Bytes cut = SmallJpeg();
  cut.resize(cut.size() - 200);  // inside the scan
  const std::string source = Write("cut.jpg", cut);
  EXPECT_EQ(
      ConvertToJpeg(source, folder_.PathOf("out.jpg"), false, 95, true, 0, {.keepLarger = true}),
      kConvertDamaged);
  EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"cut.jpg"});
}

}  // namespace
}  // namespace bj::imaging

// Sources without any trait that asks for more than a re-encode (sRGB or untagged,
// upright, opaque, RGB or grey) convert to exactly the files they always gave. The
// digests were taken from the conversion before it learnt to turn, convert colours and
// blend transparency; those of grey sources since they are written as one component.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "imaging/convert/convert.h"
#include "imaging/draw/redraw.h"
#include "imaging/draw/surface.h"
#include "platform/file.h"
#include "platform/md5.h"
#include "tests/imaging/picture_writers.h"

namespace bj::imaging {
namespace {

constexpr int kWidth = 35;
constexpr int kHeight = 39;

Bytes SamplePhoto() { return ReadFile(BATCHJPEG_CAMERA_PHOTO).value_or(Bytes{}); }

// A camera's JPEG as it comes: Exif that says upright, an XMP packet and an sRGB profile.
Bytes TaggedSrgbJpeg() {
  const Bytes pixels = picture_writers::MakePixels(kWidth, kHeight, 3);
  return picture_writers::EncodeJpeg(
      kWidth, kHeight, 3, 90,
      [&](int y) { return pixels.data() + static_cast<std::size_t>(y) * kWidth * 3; },
      [](j_compress_ptr info) {
        const Bytes exif = picture_writers::MakeExif(1);
        const Bytes xmp = picture_writers::XmpSegment("<x:xmpmeta xmlns:x='adobe:ns:meta/'/>");
        jpeg_write_marker(info, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
        jpeg_write_marker(info, JPEG_APP0 + 1, xmp.data(), static_cast<unsigned>(xmp.size()));
        const Bytes srgb = picture_writers::SrgbProfile();
        jpeg_write_icc_profile(info, srgb.data(), static_cast<unsigned>(srgb.size()));
      });
}

// Every pixel opaque: the alpha channel is there, but nothing shows through.
Bytes OpaqueRgbaPng() { return picture_writers::MakePng(kWidth, kHeight, 4, 8, 255); }

Bytes TiffBytes() {
  const std::string path = ::testing::TempDir() + "plain-outputs.tif";
  if (!picture_writers::WriteTiff(path, kWidth, kHeight)) return {};
  Bytes bytes = ReadFile(path).value_or(Bytes{});
  RemoveFile(path);
  return bytes;
}

struct PlainCase {
  const char* name;
  std::function<Bytes()> make;
  const char* digest;  // of the JPEG at quality 60, optimised coding
};

class PlainSources : public ::testing::TestWithParam<PlainCase> {};

TEST_P(PlainSources, ConvertByteForByteAsBefore) {
  const Bytes source = GetParam().make();
  ASSERT_FALSE(source.empty());
  Bytes jpeg;
  ASSERT_EQ(ConvertToJpeg(source, jpeg, false, 60, true, 0), kConvertOk);
  EXPECT_EQ(Md5Hex(jpeg), GetParam().digest);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, PlainSources,
    ::testing::Values(
        PlainCase{"CameraPhotograph", SamplePhoto, "1E7F17626AFB0601232377D8DCF87238"},
        PlainCase{"BaselineJpeg", [] { return picture_writers::MakeJpeg(kWidth, kHeight, 3); },
                  "0A589721CC8B073F3427633B382C5500"},
        PlainCase{"ProgressiveJpeg",
                  [] { return picture_writers::MakeJpeg(kWidth, kHeight, 3, 95, true); },
                  "0A589721CC8B073F3427633B382C5500"},
        PlainCase{"GreyJpeg", [] { return picture_writers::MakeJpeg(kWidth, kHeight, 1); },
                  "45E8AEFAC93EA8A3E37CCB8FF66E243A"},
        PlainCase{"TaggedSrgbJpeg", TaggedSrgbJpeg, "3D724B01C9C7628D061BFF9EC29FCB77"},
        PlainCase{"Png", [] { return picture_writers::MakePng(kWidth, kHeight, 3); },
                  "E2339478F50F830D57E66810528A4176"},
        PlainCase{"GreyPng", [] { return picture_writers::MakePng(kWidth, kHeight, 1); },
                  "DE90EA695678182B9D8E422424D993D5"},
        PlainCase{"Png16", [] { return picture_writers::MakePng(kWidth, kHeight, 3, 16); },
                  "E2339478F50F830D57E66810528A4176"},
        PlainCase{"OpaqueRgbaPng", OpaqueRgbaPng, "E2339478F50F830D57E66810528A4176"},
        // The gAMA of 1/2.2 that editors write for sRGB: nothing to convert.
        PlainCase{"EditorsGammaPng",
                  [] { return picture_writers::MakePng(kWidth, kHeight, 3, 8, 255, 1 / 2.2); },
                  "E2339478F50F830D57E66810528A4176"},
        PlainCase{"EditorsGammaOpaqueRgbaPng",
                  [] { return picture_writers::MakePng(kWidth, kHeight, 4, 8, 255, 1 / 2.2); },
                  "E2339478F50F830D57E66810528A4176"},
        PlainCase{
            "SrgbTaggedPng",
            [] { return picture_writers::MakePngWithProfile(picture_writers::SrgbProfile()); },
            "7A827780AA36A2F77B7F7198A27CB430"},
        PlainCase{"Bmp",
                  [] {
                    return picture_writers::MakeBmp(picture_writers::Quadrants(kWidth, kHeight),
                                                    {24});
                  },
                  "E2339478F50F830D57E66810528A4176"},
        PlainCase{"Tiff", TiffBytes, "E2339478F50F830D57E66810528A4176"},
        PlainCase{"Pcx",
                  [] {
                    return picture_writers::MakePcx(picture_writers::Quadrants(kWidth, kHeight),
                                                    "rgb24");
                  },
                  "E2339478F50F830D57E66810528A4176"}),
    [](const auto& param) { return std::string(param.param.name); });

// The camera photograph redrawn 800 wide, as a resizing job draws it, and converted from
// the drawing surface.
TEST(PlainSources, RedrawnCameraPhotographAsBefore) {
  Surface surface;
  ASSERT_EQ(DrawRedrawn(surface, SamplePhoto(), 533, 800), Redrawn::kPicture);
  const std::string target = ::testing::TempDir() + "plain-outputs-redrawn.jpg";
  ASSERT_EQ(ConvertToJpeg(surface, target, false, 60, true, 0), kConvertOk);
  EXPECT_EQ(Md5Hex(ReadFile(target).value_or(Bytes{})), "4009B1A5C5936F6BD209C3F0D31F68AA");
  RemoveFile(target);
}

}  // namespace
}  // namespace bj::imaging

// The photo information an output keeps, rewritten by the Exiv2 module to describe the
// output; read back here with libexif and Exiv2 themselves.
#include <gtest/gtest.h>

#include <exiv2/exiv2.hpp>

#include <string>
#include <tuple>

#include "imaging/metadata/photo_info_editor.h"
#include "tests/imaging/picture_writers.h"

namespace bj::imaging {
namespace {

using picture_writers::MakeExif;
using picture_writers::ReadExif;

// What a camera's XMP says of a portrait stored on its side in Adobe RGB.
const std::string kCameraXmp =
    "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
    "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
    "xmlns:tiff='http://ns.adobe.com/tiff/1.0/' xmlns:exif='http://ns.adobe.com/exif/1.0/' "
    "xmlns:dc='http://purl.org/dc/elements/1.1/' tiff:Orientation='6' tiff:ImageWidth='4000' "
    "tiff:ImageLength='3000' exif:PixelXDimension='4000' exif:PixelYDimension='3000' "
    "exif:ColorSpace='65535'><dc:creator><rdf:Seq><rdf:li>A. Photographer</rdf:li></rdf:Seq>"
    "</dc:creator></rdf:Description></rdf:RDF></x:xmpmeta>";

Exiv2::ExifData ExifOf(const Bytes& segment) {
  Exiv2::ExifData exif;
  if (segment.size() > 6) {
    Exiv2::ExifParser::decode(exif, segment.data() + 6, static_cast<std::uint32_t>(segment.size() - 6));
  }
  return exif;
}

std::string XmpValue(const Bytes& segment, const char* key) {
  Exiv2::XmpData xmp;
  if (segment.size() <= 29) return "";
  Exiv2::XmpParser::decode(xmp, std::string(segment.begin() + 29, segment.end()));
  const auto found = xmp.findKey(Exiv2::XmpKey(key));
  return found == xmp.end() ? "" : found->toString();
}

long ExifValue(const Exiv2::ExifData& exif, const char* key) {
  const auto found = exif.findKey(Exiv2::ExifKey(key));
  return found == exif.end() ? -1 : found->toLong();
}

// Both byte orders cameras write: Intel (most) and Motorola (Nikon, older Canon...).
class UprightOutput : public testing::TestWithParam<std::tuple<int, ExifByteOrder>> {};

// The output's pixels are already turned: Orientation 1, no old-quality thumbnail, its
// own size, and the rest of the camera's information as it was.
TEST_P(UprightOutput, OrientationOneNoThumbnailOwnSizeRestKept) {
  const auto [tag, order] = GetParam();
  const Bytes source = MakeExif(tag, 5000, order);
  ASSERT_EQ(ReadExif(source).thumbnailBytes, 5000u);

  const Bytes output = DescribeOutput(source, {}, {800, 600, false}).exif;
  ASSERT_FALSE(output.empty());
  const picture_writers::ExifReading reading = ReadExif(output);
  EXPECT_EQ(reading.orientation, tag == 0 ? 0 : 1);
  EXPECT_EQ(reading.thumbnailBytes, 0u);
  EXPECT_EQ(reading.thumbnailTags, 0);
  EXPECT_EQ(reading.make, picture_writers::kCameraMake);
  EXPECT_LT(output.size(), source.size() - 5000);
  const auto exif = ExifOf(output);
  EXPECT_EQ(ExifValue(exif, "Exif.Photo.PixelXDimension"), 800);
  EXPECT_EQ(ExifValue(exif, "Exif.Photo.PixelYDimension"), 600);
}

INSTANTIATE_TEST_SUITE_P(Exif, UprightOutput,
                         testing::Combine(testing::Values(0, 1, 6, 8),
                                          testing::Values(EXIF_BYTE_ORDER_INTEL,
                                                          EXIF_BYTE_ORDER_MOTOROLA)));

// XMP says the same as Exif: upright, the output's size, and sRGB once converted; what
// it says beyond that stays.
TEST(PhotoInfoEditor, XmpDescribesTheOutputToo) {
  const Bytes xmp = picture_writers::XmpSegment(kCameraXmp);
  for (const bool converted : {false, true}) {
    const Bytes out = DescribeOutput({}, xmp, {600, 800, converted}).xmp;
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(XmpValue(out, "Xmp.tiff.Orientation"), "1");
    EXPECT_EQ(XmpValue(out, "Xmp.tiff.ImageWidth"), "600");
    EXPECT_EQ(XmpValue(out, "Xmp.tiff.ImageLength"), "800");
    EXPECT_EQ(XmpValue(out, "Xmp.exif.PixelXDimension"), "600");
    EXPECT_EQ(XmpValue(out, "Xmp.exif.PixelYDimension"), "800");
    EXPECT_EQ(XmpValue(out, "Xmp.exif.ColorSpace"), converted ? "1" : "65535");
    EXPECT_EQ(XmpValue(out, "Xmp.dc.creator"), "A. Photographer");
  }
}

// A camera's Adobe RGB marks, once the pixels are sRGB, say sRGB.
TEST(PhotoInfoEditor, ConvertedColoursAreMarkedSrgb) {
  const Bytes source = picture_writers::MakeAdobeRgbExif();
  const auto kept = ExifOf(DescribeOutput(source, {}, {64, 48, false}).exif);
  EXPECT_EQ(ExifValue(kept, "Exif.Photo.ColorSpace"), 0xFFFF);
  const auto converted = ExifOf(DescribeOutput(source, {}, {64, 48, true}).exif);
  EXPECT_EQ(ExifValue(converted, "Exif.Photo.ColorSpace"), 1);
  const auto index = converted.findKey(Exiv2::ExifKey("Exif.Iop.InteroperabilityIndex"));
  ASSERT_NE(index, converted.end());
  EXPECT_EQ(index->toString(), "R98");
}

// What Exiv2 cannot read is dropped, each block on its own; nothing fails.
TEST(PhotoInfoEditor, ABlockThatDoesNotReadIsDropped) {
  const Bytes header = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0};
  const Bytes brokenXmp = picture_writers::XmpSegment("<x:xmpmeta><rdf:RDF");
  const Bytes xmp = picture_writers::XmpSegment(kCameraXmp);
  const DescribedInfo refused = DescribeOutput(header, xmp, {10, 10, false});
  EXPECT_TRUE(refused.exif.empty());
  EXPECT_FALSE(refused.xmp.empty());
  const DescribedInfo alsoRefused = DescribeOutput(MakeExif(6), brokenXmp, {10, 10, false});
  EXPECT_FALSE(alsoRefused.exif.empty());
  EXPECT_TRUE(alsoRefused.xmp.empty());
  EXPECT_TRUE(DescribeOutput({}, {}, {10, 10, false}).exif.empty());
}

}  // namespace
}  // namespace bj::imaging

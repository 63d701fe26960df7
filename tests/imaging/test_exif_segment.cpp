#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "imaging/metadata/exif_segment.h"
#include "tests/imaging/picture_writers.h"

namespace bj::imaging {
namespace {

using picture_writers::MakeExif;
using picture_writers::ReadExif;

// Both byte orders cameras write: Intel (most) and Motorola (Nikon, older Canon...).
class ExifOrientations : public testing::TestWithParam<std::tuple<int, ExifByteOrder>> {};

TEST_P(ExifOrientations, AreReadFromTheSegment) {
  const auto [tag, order] = GetParam();
  EXPECT_EQ(ReadExifFacts(MakeExif(tag, 0, order)).orientation, OrientationFromTag(tag));
}

INSTANTIATE_TEST_SUITE_P(Exif, ExifOrientations,
                         testing::Combine(testing::Range(1, 9),
                                          testing::Values(EXIF_BYTE_ORDER_INTEL,
                                                          EXIF_BYTE_ORDER_MOTOROLA)));

TEST(ExifSegment, NoOrientationOrNoExifMeansUpright) {
  EXPECT_EQ(ReadExifFacts(MakeExif(0)).orientation, Orientation::kUpright);
  EXPECT_EQ(ReadExifFacts(MakeExif(9)).orientation, Orientation::kUpright);
  EXPECT_EQ(ReadExifFacts({}).orientation, Orientation::kUpright);
  const picture_writers::Bytes text = {'E', 'x', 'i', 'f', 0,   0,   'n',
                                       'o', 't', ' ', 't', 'i', 'f', 'f'};
  EXPECT_EQ(ReadExifFacts(text).orientation, Orientation::kUpright);
  // A whole segment without its "Exif\0\0" signature is not taken for one.
  picture_writers::Bytes unsigned_ = MakeExif(6);
  unsigned_.erase(unsigned_.begin(), unsigned_.begin() + 6);
  EXPECT_EQ(ReadExifFacts(unsigned_).orientation, Orientation::kUpright);
}

// Only both marks together name Adobe RGB: "Uncalibrated" alone is any other space.
TEST(ExifSegment, AdobeRgbIsColorSpaceUncalibratedWithIndexR03) {
  EXPECT_TRUE(ReadExifFacts(picture_writers::MakeAdobeRgbExif()).adobeRgb);
  EXPECT_FALSE(ReadExifFacts(MakeExif(1)).adobeRgb);
  picture_writers::Bytes r98 = picture_writers::MakeAdobeRgbExif();
  const auto at = std::search(r98.begin(), r98.end(), std::begin("R03"), std::end("R03") - 1);
  ASSERT_NE(at, r98.end());
  at[2] = '9';  // "R98": the DCF's sRGB
  EXPECT_FALSE(ReadExifFacts(r98).adobeRgb);
}

TEST(ExifSegment, CutShortStillReadsWhatItHolds) {
  picture_writers::Bytes segment = MakeExif(6, 4000);
  segment.resize(segment.size() - 3000);  // into the thumbnail
  EXPECT_EQ(ReadExifFacts(segment).orientation, Orientation::kTurnClockwise);
}

}  // namespace
}  // namespace bj::imaging

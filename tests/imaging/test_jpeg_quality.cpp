// The libjpeg quality a JPEG's luminance table comes nearest: exact for every file
// libjpeg itself wrote, whatever its colour tables.
#include <gtest/gtest.h>

#include "imaging/core/byte_source.h"
#include "imaging/jpeg/jpeg_quality.h"
#include "imaging/jpeg/jpeg_row_reader.h"
#include "tests/imaging/picture_writers.h"

namespace bj::imaging {
namespace {

int QualityOf(const picture_writers::Bytes& jpeg) {
  ByteSource source(jpeg);
  const auto reader = JpegRowReader::Open(source, true);
  return reader ? reader->EstimatedQuality() : -1;
}

class EstimatedQualities : public testing::TestWithParam<int> {};

TEST_P(EstimatedQualities, AreTheQualityLibjpegWroteAt) {
  const int quality = GetParam();
  EXPECT_EQ(QualityOf(picture_writers::MakeJpeg(32, 24, 3, quality)), quality);
  EXPECT_EQ(QualityOf(picture_writers::MakeJpeg(32, 24, 1, quality)), quality);
  // Its colour stored far more coarsely: the luminance alone decides.
  EXPECT_EQ(QualityOf(picture_writers::MakeCoarseColourJpeg(32, 24, quality, 5)), quality);
}

INSTANTIATE_TEST_SUITE_P(Qualities, EstimatedQualities,
                         testing::Values(1, 5, 10, 25, 49, 50, 51, 60, 75, 90, 95, 99, 100));

TEST(EstimatedQuality, NoTableIsNoQuality) { EXPECT_EQ(EstimatedQuality(nullptr), 0); }

}  // namespace
}  // namespace bj::imaging

// The size search: the picture in the encoder's own form writes the same file as its
// rows, and the search's answer fits, with the next quality up not fitting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/convert/convert.h"
#include "imaging/convert/size_limit.h"
#include "imaging/jpeg/jpeg_markers.h"
#include "imaging/jpeg/jpeg_planes.h"
#include "imaging/jpeg/jpeg_writer.h"
#include "tests/imaging/picture_writers.h"

namespace {

using bj::imaging::JpegPlanes;
using bj::imaging::JpegSettings;
using bj::imaging::Raster;

// Fine noise over a gradient: every block has detail, and the size moves with quality.
Raster NoisyPicture(int width, int height, int channels) {
  Raster raster;
  raster.width = width;
  raster.height = height;
  raster.channels = channels;
  raster.pixels.resize(static_cast<std::size_t>(width) * height * channels);
  std::uint32_t state = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        state = state * 1664525u + 1013904223u;
        const int base = (x * 255 / width + y * 97 / height + c * 60) % 256;
        raster.pixels[(static_cast<std::size_t>(y) * width + x) * channels + c] =
            static_cast<std::uint8_t>((base + static_cast<int>(state >> 27)) % 256);
      }
    }
  }
  return raster;
}

// The first three channels of each pixel: what the rows of a four-channel picture give
// the encoder.
Raster WithoutFourthChannel(const Raster& raster) {
  Raster rgb = raster;
  rgb.channels = 3;
  rgb.pixels.resize(static_cast<std::size_t>(raster.width) * raster.height * 3);
  for (std::size_t i = 0; i < rgb.pixels.size() / 3; ++i) {
    std::copy_n(raster.pixels.data() + i * 4, 3, rgb.pixels.data() + i * 3);
  }
  return rgb;
}

class RasterRows final : public bj::imaging::JpegRowSource {
 public:
  explicit RasterRows(const Raster& raster) : raster_(raster) {}
  const std::uint8_t* NextRow() override {
    return raster_.pixels.data() +
           static_cast<std::size_t>(y_++) * raster_.width * raster_.channels;
  }

 private:
  const Raster& raster_;
  int y_ = 0;
};

// What the encoder writes from the rows, the way every conversion feeds it.
bj::Bytes FromRows(const Raster& raster, int quality,
                   const bj::imaging::PhotoSegments* photoInfo = nullptr) {
  JpegSettings settings{raster.channels == 1, quality, true, 0, photoInfo};
  RasterRows rows(raster);
  bj::Bytes jpeg;
  EXPECT_EQ(bj::imaging::WriteJpeg(raster.width, raster.height, settings, rows, jpeg),
            bj::imaging::JpegWriteStatus::kWritten);
  return jpeg;
}

bj::Bytes FromPlanes(const JpegPlanes& planes, int quality,
                     const bj::imaging::PhotoSegments* photoInfo = nullptr) {
  bj::Bytes jpeg;
  bj::imaging::MemoryJpegOutput output(jpeg);
  EXPECT_EQ(bj::imaging::WriteJpeg(planes, JpegSettings{false, quality, true, 0, photoInfo}, output),
            bj::imaging::JpegWriteStatus::kWritten);
  return jpeg;
}

struct PlanesCase {
  const char* name;
  int width;
  int height;
  int channels;
  int quality;
};

void PrintTo(const PlanesCase& c, std::ostream* out) { *out << c.name; }

class PlanesEncoding : public testing::TestWithParam<PlanesCase> {};

// Sizes off the 16-pixel blocks in either direction, odd sizes whose last chroma
// sample has one source column or row, an even height whose chroma rows end inside a
// block, one pixel, grey, four channels whose fourth is ignored.
TEST_P(PlanesEncoding, WritesByteForByteWhatTheRowsWrite) {
  const PlanesCase& c = GetParam();
  const Raster raster = NoisyPicture(c.width, c.height, c.channels);
  const auto planes = JpegPlanes::FromRaster(raster);
  ASSERT_TRUE(planes);
  EXPECT_EQ(planes->grey, c.channels == 1);
  EXPECT_EQ(FromPlanes(*planes, c.quality),
            FromRows(c.channels == 4 ? WithoutFourthChannel(raster) : raster, c.quality));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlanesEncoding,
    testing::Values(PlanesCase{"colour_35x39", 35, 39, 3, 75},
                    PlanesCase{"colour_one_pixel", 1, 1, 3, 60},
                    PlanesCase{"colour_17x16_q100", 17, 16, 3, 100},
                    PlanesCase{"colour_640x481_q30", 640, 481, 3, 30},
                    PlanesCase{"colour_33x800", 33, 800, 3, 90},
                    PlanesCase{"colour_200x150_even_rows_past_a_block", 200, 150, 3, 85},
                    PlanesCase{"rgbx_35x39", 35, 39, 4, 75},
                    PlanesCase{"rgbx_640x481_q30", 640, 481, 4, 30},
                    PlanesCase{"grey_35x39", 35, 39, 1, 75},
                    PlanesCase{"grey_257x129_q10", 257, 129, 1, 10}),
    [](const auto& param) { return std::string(param.param.name); });

struct LimitCase {
  const char* name;
  int width;
  int height;
  int channels;
  std::int32_t maxQuality;
  std::int64_t limit;
  std::size_t photoInfoBytes;  // an XMP packet of this size travels with the picture
  bool scaled;                 // the limit needs the picture scaled down
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class SizeSearch : public testing::TestWithParam<LimitCase> {};

// The answer is at most the limit, and is the highest quality that is: the next
// quality up (when the ceiling allows one) is over it. A scaled answer keeps the
// proportions and is at the lowest searched quality.
TEST_P(SizeSearch, FindsTheHighestQualityThatFits) {
  const LimitCase& c = GetParam();
  const Raster raster = NoisyPicture(c.width, c.height, c.channels);
  bj::imaging::PhotoSegments photoInfo;
  if (c.photoInfoBytes > 0) {
    const std::string packet = "http://ns.adobe.com/xap/1.0/" + std::string(1, '\0') +
                               std::string(c.photoInfoBytes, 'x');
    photoInfo.xmp.assign(packet.begin(), packet.end());
  }
  const auto* info = c.photoInfoBytes > 0 ? &photoInfo : nullptr;
  const auto found = bj::imaging::EncodeWithinLimit(raster, c.maxQuality, c.limit, info);
  ASSERT_EQ(found.code, bj::imaging::kConvertOk);
  EXPECT_LE(static_cast<std::int64_t>(found.jpeg.size()), c.limit);
  EXPECT_EQ(found.scaled, c.scaled);
  if (c.photoInfoBytes > 0) {
    EXPECT_EQ(bj::imaging::ReadPhotoSegments(found.jpeg).xmp, photoInfo.xmp);
  }
  if (!c.scaled) {
    EXPECT_EQ(found.jpeg, FromRows(raster, found.quality, info));
    if (found.quality < c.maxQuality) {
      EXPECT_GT(static_cast<std::int64_t>(FromRows(raster, found.quality + 1, info).size()),
                c.limit);
    }
    return;
  }
  EXPECT_EQ(found.quality, std::min(c.maxQuality, bj::imaging::kLowestSearchedQuality));
  const auto decoded = picture_writers::DecodeRgb(found.jpeg);
  EXPECT_EQ(decoded.width, found.width);
  EXPECT_EQ(decoded.height, found.height);
  EXPECT_LT(found.width, c.width);
  EXPECT_NEAR(static_cast<double>(found.width) / found.height,
              static_cast<double>(c.width) / c.height, 0.02);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SizeSearch,
    testing::Values(
        // Small enough to be searched whole.
        LimitCase{"small_mid_quality", 200, 150, 3, 95, 12 * 1024, 0, false},
        LimitCase{"small_ceiling_fits", 200, 150, 3, 50, 1024 * 1024, 0, false},
        // Large enough for the sample to predict the first try.
        LimitCase{"sampled", 1024, 1000, 3, 90, 200 * 1024, 0, false},
        LimitCase{"sampled_with_photo_info", 1024, 1000, 3, 90, 200 * 1024, 60000, false},
        LimitCase{"sampled_grey", 1024, 1000, 1, 99, 150 * 1024, 0, false},
        LimitCase{"scaled", 800, 600, 3, 80, 20 * 1024, 0, true},
        LimitCase{"scaled_below_the_lowest_quality", 800, 600, 3, 20, 15 * 1024, 0, true},
        LimitCase{"scaled_with_photo_info", 800, 600, 3, 80, 30 * 1024, 10000, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(SizeSearch, ALimitNothingFitsIsReportedAndNoJpegComesBack) {
  const Raster raster = NoisyPicture(64, 48, 3);
  const auto found = bj::imaging::EncodeWithinLimit(raster, 60, 100);
  EXPECT_EQ(found.code, bj::imaging::kConvertBeyondLimit);
  EXPECT_TRUE(found.jpeg.empty());
}

TEST(SizeSearch, BadCeilingsAndLimitsAreBadParameters) {
  const Raster raster = NoisyPicture(16, 16, 3);
  for (const auto& [quality, limit] :
       std::vector<std::pair<std::int32_t, std::int64_t>>{{0, 1000}, {101, 1000}, {60, 0}, {60, -5}}) {
    EXPECT_EQ(bj::imaging::EncodeWithinLimit(raster, quality, limit).code,
              bj::imaging::kConvertBadParameter)
        << quality << " " << limit;
  }
}

}  // namespace

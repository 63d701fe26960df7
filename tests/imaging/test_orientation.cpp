#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "imaging/orientation.h"
#include "imaging/tiff_reader.h"
#include "platform/file.h"
#include "tests/imaging/picture_writers.h"

namespace bj::imaging {
namespace {

using picture_writers::kOrientationCases;
using picture_writers::kStoredLabels;
using Case = picture_writers::OrientationCase;

// Every channel of a labelled pixel differs, so a channel moved apart from its pixel shows.
std::uint8_t Channel(char label, int channel) {
  const std::uint8_t value = static_cast<std::uint8_t>(label);
  switch (channel) {
    case 0:
      return value;
    case 1:
      return value ^ 0x55;
    case 2:
      return value ^ 0xAA;
    default:
      return 255 - value;
  }
}

Raster Labelled(const std::vector<std::string>& rows, int channels) {
  Raster raster{static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), channels, {}};
  for (const std::string& row : rows) {
    for (char label : row) {
      for (int c = 0; c < channels; ++c) raster.pixels.push_back(Channel(label, c));
    }
  }
  return raster;
}

// The upright rows of a stored raster, gathered into one raster.
Raster FromUprightRows(const Raster& stored, Orientation orientation) {
  auto rows = UprightRows::Make(stored, orientation);
  if (!rows) return {};
  Raster upright{rows->width(), rows->height(), stored.channels, {}};
  const std::size_t rowBytes = static_cast<std::size_t>(rows->width()) * stored.channels;
  while (const std::uint8_t* row = rows->Next()) {
    upright.pixels.insert(upright.pixels.end(), row, row + rowBytes);
  }
  return upright;
}

class EightOrientations : public testing::TestWithParam<std::tuple<Case, int>> {};

TEST_P(EightOrientations, ShowWhatAViewerShows) {
  const auto& [testCase, channels] = GetParam();
  const Orientation orientation = OrientationFromTag(testCase.tag);
  const Raster want = Labelled(testCase.upright, channels);
  const auto upright = TurnUpright(Labelled(kStoredLabels, channels), orientation);
  ASSERT_TRUE(upright);
  EXPECT_EQ(upright->width, want.width);
  EXPECT_EQ(upright->height, want.height);
  EXPECT_EQ(upright->channels, channels);
  EXPECT_EQ(upright->pixels, want.pixels);
  const Raster rows = FromUprightRows(Labelled(kStoredLabels, channels), orientation);
  EXPECT_EQ(rows.width, want.width);
  EXPECT_EQ(rows.height, want.height);
  EXPECT_EQ(rows.pixels, want.pixels);
}

INSTANTIATE_TEST_SUITE_P(Orientation, EightOrientations,
                         testing::Combine(testing::ValuesIn(kOrientationCases),
                                          testing::Values(1, 3, 4)));

// Where upright pixel (x, y) comes from in a stored picture of w x h, by the definition.
std::pair<int, int> StoredPixelOf(int tag, int x, int y, int w, int h) {
  switch (tag) {
    case 2:
      return {w - 1 - x, y};
    case 3:
      return {w - 1 - x, h - 1 - y};
    case 4:
      return {x, h - 1 - y};
    case 5:
      return {y, x};
    case 6:
      return {y, h - 1 - x};
    case 7:
      return {w - 1 - y, h - 1 - x};
    case 8:
      return {w - 1 - y, x};
    default:
      return {x, y};
  }
}

// How the stored rows reach the upright picture: handed over as a decoder delivers
// them (PutRow), written in place as the JPEG decoder does (RowToFill, RowFilled), or
// kept as stored and read back upright a row at a time as the encoder takes them.
enum class Feed { kHanded, kInPlace, kRowsFromStored };

// The stored pixel (x, y) of the larger picture, with a third channel that mixes both.
void PutStoredPixel(std::uint8_t* pixel, int x, int y) {
  pixel[0] = static_cast<std::uint8_t>(x);
  pixel[1] = static_cast<std::uint8_t>(y);
  pixel[2] = static_cast<std::uint8_t>(x ^ y);
}

Raster ThroughUprightRaster(int width, int height, Orientation orientation, bool inPlace) {
  auto raster = UprightRaster::Make(width, height, 3, orientation);
  if (!raster) return {};
  std::vector<std::uint8_t> handed(static_cast<std::size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = inPlace ? raster->RowToFill() : handed.data();
    if (row == nullptr) return {};
    for (int x = 0; x < width; ++x) PutStoredPixel(row + x * 3, x, y);
    if (inPlace) {
      raster->RowFilled();
    } else {
      raster->PutRow(row);
    }
  }
  if (raster->RowToFill() != nullptr) return {};
  return raster->Take();
}

Raster ThroughUprightRows(int width, int height, Orientation orientation) {
  Raster stored{width, height, 3, {}};
  stored.pixels.resize(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      PutStoredPixel(&stored.pixels[(static_cast<std::size_t>(y) * width + x) * 3], x, y);
    }
  }
  return FromUprightRows(stored, orientation);
}

class LargerPicture : public testing::TestWithParam<std::tuple<int, Feed>> {};

// Taller and wider than two bands of gathered rows and two strips of upright rows (and
// not a multiple of either): every pixel lands where it belongs, the last pixels of each
// band and strip included.
TEST_P(LargerPicture, EveryPixelInPlace) {
  const auto [tag, feed] = GetParam();
  constexpr int kWidth = 137;
  constexpr int kHeight = 150;
  const Orientation orientation = OrientationFromTag(tag);
  const Raster upright =
      feed == Feed::kRowsFromStored
          ? ThroughUprightRows(kWidth, kHeight, orientation)
          : ThroughUprightRaster(kWidth, kHeight, orientation, feed == Feed::kInPlace);
  const PictureSize size = UprightSize({kWidth, kHeight}, orientation);
  ASSERT_EQ(upright.width, size.width);
  ASSERT_EQ(upright.height, size.height);
  ASSERT_EQ(upright.pixels.size(), static_cast<std::size_t>(size.width) * size.height * 3);
  for (int y = 0; y < upright.height; ++y) {
    for (int x = 0; x < upright.width; ++x) {
      const auto [sx, sy] = StoredPixelOf(tag, x, y, kWidth, kHeight);
      const std::uint8_t* p =
          &upright.pixels[(static_cast<std::size_t>(y) * upright.width + x) * 3];
      ASSERT_EQ(p[0], sx) << "upright " << x << "," << y;
      ASSERT_EQ(p[1], sy) << "upright " << x << "," << y;
      ASSERT_EQ(p[2], sx ^ sy) << "upright " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Orientation, LargerPicture,
                         testing::Combine(testing::Range(1, 9),
                                          testing::Values(Feed::kHanded, Feed::kInPlace,
                                                          Feed::kRowsFromStored)));

TEST(Orientation, TagsOutsideOneToEightMeanUpright) {
  for (long tag : {0L, 9L, -6L, 65535L}) {
    EXPECT_EQ(OrientationFromTag(tag), Orientation::kUpright) << tag;
  }
  EXPECT_EQ(OrientationFromTag(6), Orientation::kTurnClockwise);
}

// A portrait photo held upright is stored 4000 x 3000 with Orientation 6: the resize
// rules must see it 3000 wide.
TEST(Orientation, UprightSizeExchangesSidesForFiveToEight) {
  for (int tag = 1; tag <= 8; ++tag) {
    const PictureSize upright = UprightSize({4000, 3000}, OrientationFromTag(tag));
    EXPECT_EQ(upright.width, tag >= 5 ? 3000 : 4000) << tag;
    EXPECT_EQ(upright.height, tag >= 5 ? 4000 : 3000) << tag;
    EXPECT_EQ(SwapsSides(OrientationFromTag(tag)), tag >= 5) << tag;
  }
}

TEST(Orientation, PictureBeyondWhatTheProgramHoldsIsRefused) {
  EXPECT_FALSE(UprightRaster::Make(100000, 100000, 3, Orientation::kTurnClockwise));
  EXPECT_FALSE(UprightRaster::Make(0, 10, 3, Orientation::kTurnClockwise));
}

// TIFF's own tag, read with libtiff, and DecodeTiff, which completes its RGBA reading
// with what that leaves to do: the same upright picture as the definition.
class TiffOrientations : public testing::TestWithParam<Case> {};

TEST_P(TiffOrientations, ComeUprightThroughTheTiffReader) {
  const Case& testCase = GetParam();
  char path[] = "/tmp/orientation-tiff-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  std::vector<picture_writers::Bytes> rows;
  for (const std::string& row : kStoredLabels) rows.emplace_back(row.begin(), row.end());
  ASSERT_TRUE(picture_writers::WriteTiff(path, rows, testCase.tag));

  TIFF* tiff = TIFFOpen(path, "r");
  ASSERT_NE(tiff, nullptr);
  const Orientation orientation = TiffOrientation(tiff);
  TIFFClose(tiff);
  EXPECT_EQ(orientation, OrientationFromTag(testCase.tag));

  const auto bytes = ReadFile(path);
  unlink(path);
  ASSERT_TRUE(bytes);
  const auto upright = DecodeTiff(*bytes);
  ASSERT_TRUE(upright);
  const Raster want = Labelled(testCase.upright, 1);
  ASSERT_EQ(upright->width, want.width);
  ASSERT_EQ(upright->height, want.height);
  for (std::size_t i = 0; i < want.pixels.size(); ++i) {
    EXPECT_EQ(upright->pixels[i * 3], want.pixels[i]) << "pixel " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Orientation, TiffOrientations, testing::ValuesIn(kOrientationCases));

TEST(Orientation, TiffWithoutTheTagIsUpright) {
  char path[] = "/tmp/orientation-tiff-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  ASSERT_TRUE(picture_writers::WriteTiff(path, {{1, 2, 3}}, 0));
  TIFF* tiff = TIFFOpen(path, "r");
  ASSERT_NE(tiff, nullptr);
  EXPECT_EQ(TiffOrientation(tiff), Orientation::kUpright);
  TIFFClose(tiff);
  unlink(path);
}

}  // namespace
}  // namespace bj::imaging

#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "imaging/core/orientation.h"
#include "imaging/formats/tiff_reader.h"
#include "imaging/formats/tiff_tags.h"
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

// How the stored rows are put: handed over as a decoder delivers them (PutRow), or
// written in place as the JPEG decoder does (RowToFill, RowFilled).
enum class Feed { kHanded, kInPlace };

// Puts every row of `stored` into an UprightRaster or UprightRows; false when it takes
// fewer or more rows.
template <typename StoredRows>
bool PutStoredRows(const Raster& stored, Feed feed, StoredRows& to) {
  const std::size_t rowBytes = static_cast<std::size_t>(stored.width) * stored.channels;
  for (int y = 0; y < stored.height; ++y) {
    const std::uint8_t* row = stored.pixels.data() + static_cast<std::size_t>(y) * rowBytes;
    if (feed == Feed::kHanded) {
      to.PutRow(row);
      continue;
    }
    std::uint8_t* into = to.RowToFill();
    if (into == nullptr) return false;
    std::memcpy(into, row, rowBytes);
    to.RowFilled();
  }
  return to.RowToFill() == nullptr;
}

Raster ThroughUprightRaster(const Raster& stored, Orientation orientation, Feed feed) {
  auto raster = UprightRaster::Make(stored.width, stored.height, stored.channels, orientation);
  if (!raster || !PutStoredRows(stored, feed, *raster)) return {};
  return raster->Take();
}

// The upright rows as the encoder takes them, gathered into one raster.
Raster ThroughUprightRows(const Raster& stored, Orientation orientation, Feed feed) {
  auto rows = UprightRows::Make(stored.width, stored.height, stored.channels, orientation);
  if (!rows || !PutStoredRows(stored, feed, *rows)) return {};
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
  const Raster rows =
      ThroughUprightRows(Labelled(kStoredLabels, channels), orientation, Feed::kInPlace);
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

// The larger stored picture: pixel (x, y) holds x, y and a third channel that mixes both.
Raster LargerStored(int width, int height) {
  Raster stored{width, height, 3, {}};
  stored.pixels.resize(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* pixel = &stored.pixels[(static_cast<std::size_t>(y) * width + x) * 3];
      pixel[0] = static_cast<std::uint8_t>(x);
      pixel[1] = static_cast<std::uint8_t>(y);
      pixel[2] = static_cast<std::uint8_t>(x ^ y);
    }
  }
  return stored;
}

// Where the upright picture is made: whole, as the picture loader makes it, or a row at
// a time, as the encoder takes it.
enum class Through { kUprightRaster, kUprightRows };

class LargerPicture : public testing::TestWithParam<std::tuple<int, Through, Feed>> {};

// Taller and wider than two bands of gathered rows and two strips of upright rows (and
// not a multiple of either): every pixel lands where it belongs, the last pixels of each
// band and strip, and of the narrower block of stored columns, included.
TEST_P(LargerPicture, EveryPixelInPlace) {
  const auto [tag, through, feed] = GetParam();
  constexpr int kWidth = 137;
  constexpr int kHeight = 150;
  const Orientation orientation = OrientationFromTag(tag);
  const Raster stored = LargerStored(kWidth, kHeight);
  const Raster upright = through == Through::kUprightRows
                             ? ThroughUprightRows(stored, orientation, feed)
                             : ThroughUprightRaster(stored, orientation, feed);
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
                                          testing::Values(Through::kUprightRaster,
                                                          Through::kUprightRows),
                                          testing::Values(Feed::kHanded, Feed::kInPlace)));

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
  EXPECT_FALSE(UprightRows::Make(100000, 100000, 3, Orientation::kTurnClockwise));
  EXPECT_FALSE(UprightRows::Make(0, 10, 3, Orientation::kTurnClockwise));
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

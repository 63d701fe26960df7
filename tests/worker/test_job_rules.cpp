// The rules of a job that the worker, the batch and the preview share.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>
#include <utility>

#include "worker/job_rules.h"

namespace {

using bj::worker::RedrawSize;

// Rounds to the nearest 1024 bytes: 1535 is 1.499 and gives 1, 1536 is 1.5 and gives 2. This is
// not the number a result line shows, which is cut off: 1048575 bytes are 1024 here but 1023
// there.
TEST(RoundedKilobytes, HalvesGoUpAndAnUnknownSizeIsNothing) {
  const std::pair<std::int64_t, std::int64_t> cases[] = {
      {-1, 0},   {0, 0},    {511, 0},  {512, 1},      {1535, 1},     {1536, 2},      {2047, 2},
      {2048, 2}, {2559, 2}, {2560, 3}, {491004, 479}, {695070, 679}, {1048575, 1024}};
  for (const auto& [bytes, kilobytes] : cases) {
    EXPECT_EQ(bj::worker::RoundedKilobytes(bytes), kilobytes) << bytes;
  }
}

// Height stands before width, as in the call to KeepAspectHeight; RedrawCase below has them the
// other way round.
struct AspectCase {
  int height, width, maxWidth, expected;
};

// gtest calls this to describe a failing case; without it the struct would be printed as raw
// bytes.
void PrintTo(const AspectCase& c, std::ostream* out) {
  *out << c.width << " x " << c.height << " at " << c.maxWidth;
}

class KeepAspect : public testing::TestWithParam<AspectCase> {};

// The expected height is maxWidth times height / width, for example 800 x 0.75 = 600, with the
// ratio rounded to single precision first. That step decides exact halves: 65 x 600 / 624 is 62.5,
// yet 62 is expected because the stored ratio is slightly low.
TEST_P(KeepAspect, RoundsTheSinglePrecisionRatioHalfAwayFromZero) {
  const AspectCase c = GetParam();
  EXPECT_EQ(bj::worker::KeepAspectHeight(c.height, c.width, c.maxWidth), c.expected);
}

// With these ends of int as height and maximum, the product is near 2^62 in size, far outside int.
// The result must be limited to the range before it is converted, since converting an out-of-range
// floating-point value to int is undefined.
constexpr int kMin = std::numeric_limits<int>::min();
constexpr int kMax = std::numeric_limits<int>::max();

INSTANTIATE_TEST_SUITE_P(
    Cases, KeepAspect,
    testing::Values(AspectCase{3000, 4000, 800, 600}, AspectCase{2000, 3000, 1000, 667},
                    // 1/3 in single precision is a little above 1/3: 300.00001 gives 300.
                    AspectCase{1000, 3000, 900, 300},
                    // An exact half rounds up; 2/3 in single precision is just above it.
                    AspectCase{1, 4, 2, 1}, AspectCase{2, 3, 3, 2},
                    // 0.1 in single precision is 0.100000001490116: 5 x it is 0.5000000075.
                    AspectCase{1, 10, 5, 1}, AspectCase{2, 5000, 100, 0},
                    AspectCase{5000, 800, 799, 4994},
                    // 773.50001 with the single-precision ratio; 212.49999 where the
                    // double ratio gives 212.5.
                    AspectCase{1547, 1200, 600, 774}, AspectCase{221, 624, 600, 212},
                    AspectCase{65, 624, 600, 62}, AspectCase{1280, 1920, 600, 400},
                    AspectCase{39, 35, 34, 38}, AspectCase{3, 1000, 600, 2},
                    AspectCase{1, 1000, 600, 1}, AspectCase{1, 1000, 500, 1},
                    // Away from zero for a negative maximum too; no overflow at the ends.
                    AspectCase{1000, 2000, -10, -5}, AspectCase{1, 4, -2, -1},
                    AspectCase{kMax, 1, kMin, kMin}, AspectCase{kMax, 1, kMax, kMax}));

struct RedrawCase {
  const char* name;
  bool keepAspect;
  int maxWidth, maxHeight;
  int width, height;
  std::optional<RedrawSize> expected;
};

void PrintTo(const RedrawCase& c, std::ostream* out) { *out << c.name; }

class RedrawRule : public testing::TestWithParam<RedrawCase> {};

// An empty result means that the picture is not redrawn. Only a width above a positive maximum
// starts a redraw; a picture that is merely too tall is left alone.
TEST_P(RedrawRule, RedrawsOnlyWhatIsTooWideAndAtLeastOnePixel) {
  const RedrawCase c = GetParam();
  // The limits are given width first, but the picture is given height first.
  const auto size =
      bj::worker::RedrawSizeFor({c.keepAspect, c.maxWidth, c.maxHeight}, c.height, c.width);
  // Once both agree on having a value, the check of size alone is enough to read c.expected as
  // well.
  ASSERT_EQ(size.has_value(), c.expected.has_value());
  if (size) {
    EXPECT_EQ(size->width, c.expected->width);
    EXPECT_EQ(size->height, c.expected->height);
  }
}

// The maximum height counts only when stretching: at 0 it prevents the redraw there, but has no
// effect when the aspect is kept. In the case that rounds to zero, 2 / 5000 x 100 is 0.04, which
// would be a picture without height, so there is no redraw.
INSTANTIATE_TEST_SUITE_P(
    Cases, RedrawRule,
    testing::Values(RedrawCase{"KeepAspectWide", true, 800, 600, 4000, 3000, RedrawSize{800, 600}},
                    RedrawCase{"JustTooWide", true, 800, 600, 801, 10, RedrawSize{800, 10}},
                    RedrawCase{"AsWideAsAllowed", true, 800, 600, 800, 5000, std::nullopt},
                    RedrawCase{"Stretched", false, 800, 600, 1000, 1000, RedrawSize{800, 600}},
                    RedrawCase{"NarrowAndTall", false, 800, 600, 700, 3000, std::nullopt},
                    RedrawCase{"NoMaximumWidth", true, 0, 600, 4000, 3000, std::nullopt},
                    RedrawCase{"NegativeMaximumWidth", false, -5, 600, 4000, 3000, std::nullopt},
                    RedrawCase{"NoMaximumHeight", false, 800, 0, 4000, 3000, std::nullopt},
                    RedrawCase{"MaximumHeightUnusedWhenKeepingAspect", true, 800, 0, 4000, 3000,
                               RedrawSize{800, 600}},
                    RedrawCase{"HeightRoundsToZero", true, 100, 600, 5000, 2, std::nullopt},
                    RedrawCase{"UnreadablePicture", true, 800, 600, 0, 0, std::nullopt}),
    [](const testing::TestParamInfo<RedrawCase>& param) { return param.param.name; });

}  // namespace

// Where the zoom window stands and what its caption says.
#include <gtest/gtest.h>

#include "main/preview/zoom.h"

namespace bj::preview {
namespace {

struct LeftCase {
  std::int32_t pictureWidth;
  std::int32_t screenWidth;
  int expected;
};

class ZoomWindowLeftTest : public ::testing::TestWithParam<LeftCase> {};

TEST_P(ZoomWindowLeftTest, CentresWithTruncatedHalves) {
  const LeftCase& c = GetParam();
  EXPECT_EQ(ZoomWindowLeft(c.pictureWidth, c.screenWidth), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Screens, ZoomWindowLeftTest,
                         ::testing::Values(LeftCase{1200, 1920, 360}, LeftCase{1200, 1366, 83},
                                           LeftCase{801, 1920, 560}, LeftCase{1920, 1920, 0},
                                           LeftCase{2560, 1920, 0}, LeftCase{0, 1920, 960},
                                           LeftCase{0, 1365, 682},    // 682.5 cut
                                           LeftCase{801, 1365, 282},  // 682.5 - 400
                                           LeftCase{1919, 1920, 1}));

TEST(ZoomLayoutTest, SizesTheWindowToThePicture) {
  const ZoomLayout layout = ComputeZoomLayout(1200, 1547, 491004, 1920, {0, 0, 1920, 1600});
  EXPECT_EQ(layout, (ZoomLayout{360, 20, 1206, 1575, "图片放大预览   【 1200 X 1547 】  479 kb"}));
}

TEST(ZoomLayoutTest, AnEmptyFileGivesAZeroSizedWindow) {
  EXPECT_EQ(ComputeZoomLayout(0, 0, 0, 1366, {0, 0, 1366, 768}),
            (ZoomLayout{683, 20, 6, 28, "图片放大预览   【 0 X 0 】  0 kb"}));
  EXPECT_EQ(ZoomWindowCaption(0, 0, -1), "图片放大预览   【 0 X 0 】  0 kb");
}

struct LimitCase {
  const char* name;
  std::int32_t pictureWidth;
  std::int32_t pictureHeight;
  std::int32_t screenWidth;
  ui::Area available;
  ui::Area expected;  // left, top, outer width, outer height
};

class ZoomLayoutLimitTest : public ::testing::TestWithParam<LimitCase> {};

// A window larger than the screen's free area is cut down to it and moved into it; the
// picture inside stays at its own size and scrolls.
TEST_P(ZoomLayoutLimitTest, KeepsTheWindowInsideTheAvailableArea) {
  const LimitCase& c = GetParam();
  const ZoomLayout layout =
      ComputeZoomLayout(c.pictureWidth, c.pictureHeight, 1024, c.screenWidth, c.available);
  EXPECT_EQ((ui::Area{layout.left, layout.top, layout.outerWidth, layout.outerHeight}), c.expected);
  EXPECT_EQ(layout.caption, ZoomWindowCaption(c.pictureWidth, c.pictureHeight, 1024));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ZoomLayoutLimitTest,
    ::testing::Values(
        LimitCase{"Fits", 1200, 800, 1920, {0, 0, 1920, 1050}, {360, 20, 1206, 828}},
        LimitCase{"LargerBothWays", 1594, 1203, 1280, {0, 0, 1280, 1024}, {0, 0, 1280, 1024}},
        LimitCase{"WiderOnly", 2000, 500, 1920, {0, 0, 1920, 1050}, {0, 20, 1920, 528}},
        LimitCase{"TallerOnly", 800, 1200, 1920, {0, 0, 1920, 1050}, {560, 0, 806, 1050}},
        // Moved up just enough to end at the area's bottom.
        LimitCase{"EndsAtTheBottom", 800, 1010, 1920, {0, 0, 1920, 1050}, {560, 12, 806, 1038}},
        // A panel at the top: the window starts below it.
        LimitCase{"BelowATopPanel", 800, 1000, 1920, {0, 32, 1920, 1048}, {560, 32, 806, 1028}},
        // A dock at the left: the window starts beside it.
        LimitCase{"BesideALeftDock", 1900, 300, 1920, {64, 0, 1856, 1080}, {64, 20, 1856, 328}},
        LimitCase{"NoScreen", 3000, 2000, 0, {}, {0, 20, 3006, 2028}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace bj::preview

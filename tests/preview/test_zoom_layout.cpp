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
  const ZoomLayout layout = ComputeZoomLayout(1200, 1547, 491004, 1920);
  EXPECT_EQ(layout, (ZoomLayout{360, 20, 1200, 1575, "图片放大预览   【 1200 X 1547 】  479 kb"}));
}

TEST(ZoomLayoutTest, AnEmptyFileGivesAZeroSizedWindow) {
  EXPECT_EQ(ComputeZoomLayout(0, 0, 0, 1366),
            (ZoomLayout{683, 20, 0, 28, "图片放大预览   【 0 X 0 】  0 kb"}));
  EXPECT_EQ(ZoomWindowCaption(0, 0, -1), "图片放大预览   【 0 X 0 】  0 kb");
}

}  // namespace
}  // namespace bj::preview

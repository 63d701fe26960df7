// The text of the preview's size labels.
#include <gtest/gtest.h>

#include "main/preview/preview_sizes.h"

namespace bj::preview {
namespace {

TEST(SizeLabelTextTest, DropsTheFraction) {
  EXPECT_EQ(SizeLabelText(491004), "479 KB");
  EXPECT_EQ(SizeLabelText(1023), "0 KB");
  EXPECT_EQ(SizeLabelText(1024), "1 KB");
  EXPECT_EQ(SizeLabelText(-1), "0 KB");
}

}  // namespace
}  // namespace bj::preview

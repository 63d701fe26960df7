// The preview's small rules: where its JPEG goes and the size labels.
#include <gtest/gtest.h>

#include "main/preview/preview_paths.h"
#include "main/preview/preview_sizes.h"

namespace bj::preview {
namespace {

TEST(PreviewResultPathTest, PutsTheBareNameWithSuffixInTheFolder) {
  EXPECT_EQ(PreviewResultPath("/run/u/batchjpeg/", "/run/u/batchjpeg/test.jpg"),
            "/run/u/batchjpeg/test_1.jpg");
  EXPECT_EQ(PreviewResultPath("/r/", "/elsewhere/b.c.png"), "/r/b.c_1.jpg");
  EXPECT_EQ(PreviewResultPath("", "test.jpg"), "test_1.jpg");
}

TEST(SizeLabelTextTest, DropsTheFraction) {
  EXPECT_EQ(SizeLabelText(491004), "479 KB");
  EXPECT_EQ(SizeLabelText(1023), "0 KB");
  EXPECT_EQ(SizeLabelText(1024), "1 KB");
  EXPECT_EQ(SizeLabelText(-1), "0 KB");
}

}  // namespace
}  // namespace bj::preview

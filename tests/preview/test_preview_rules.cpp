// The preview's small rules: file names, rounding of sizes, the kept-aspect height.
#include <gtest/gtest.h>

#include <tuple>

#include "main/preview/preview_paths.h"
#include "main/preview/preview_sizes.h"

namespace bj::preview {
namespace {

struct FileNameCase {
  const char* path;
  const char* withExtension;
  const char* withoutExtension;
};

class FileNameOfTest : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(FileNameOfTest, SplitsAtTheLastSeparatorAndTheLastDot) {
  const FileNameCase& c = GetParam();
  EXPECT_EQ(FileNameOf(c.path, true), c.withExtension);
  EXPECT_EQ(FileNameOf(c.path, false), c.withoutExtension);
}

INSTANTIATE_TEST_SUITE_P(Paths, FileNameOfTest,
                         ::testing::Values(FileNameCase{"/run/a/test.jpg", "test.jpg", "test"},
                                           FileNameCase{"x/b.c.jpg", "b.c.jpg", "b.c"},
                                           FileNameCase{"/d.e/noext", "noext", "noext"},
                                           FileNameCase{"test.jpg", "test.jpg", "test"},
                                           FileNameCase{"/folder/", "", ""},
                                           FileNameCase{"/f/.hidden", ".hidden", ""},
                                           FileNameCase{"/照片/风景.png", "风景.png", "风景"}));

TEST(PreviewResultPathTest, PutsTheBareNameWithSuffixInTheFolder) {
  EXPECT_EQ(PreviewResultPath("/run/u/batchjpeg/", "/run/u/batchjpeg/test.jpg"),
            "/run/u/batchjpeg/test_1.jpg");
  EXPECT_EQ(PreviewResultPath("/r/", "/elsewhere/b.c.png"), "/r/b.c_1.jpg");
  EXPECT_EQ(PreviewResultPath("", "test.jpg"), "test_1.jpg");
}

class RoundedKbTest : public ::testing::TestWithParam<std::tuple<std::int64_t, std::int64_t>> {};

TEST_P(RoundedKbTest, RoundsHalvesUp) {
  EXPECT_EQ(RoundedKb(std::get<0>(GetParam())), std::get<1>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, RoundedKbTest,
                         ::testing::Values(std::tuple{-1, 0}, std::tuple{0, 0}, std::tuple{511, 0},
                                           std::tuple{512, 1}, std::tuple{1535, 1},
                                           std::tuple{1536, 2}, std::tuple{491004, 479},
                                           std::tuple{695070, 679}));

TEST(RoundHalfUpTest, NudgesValuesJustBelowAHalf) {
  EXPECT_EQ(RoundHalfUp(773.5), 774);
  EXPECT_EQ(RoundHalfUp(773.4999999999999), 774);
  EXPECT_EQ(RoundHalfUp(773.4999), 773);
  EXPECT_EQ(RoundHalfUp(-2.5), -2);
  EXPECT_EQ(RoundHalfUp(-2.6), -3);
}

struct AspectCase {
  std::int32_t height;
  std::int32_t width;
  std::int32_t maxWidth;
  std::int32_t expected;
};

class KeepAspectHeightTest : public ::testing::TestWithParam<AspectCase> {};

TEST_P(KeepAspectHeightTest, UsesTheSinglePrecisionRatio) {
  const AspectCase& c = GetParam();
  EXPECT_EQ(KeepAspectHeight(c.height, c.width, c.maxWidth), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, KeepAspectHeightTest,
    ::testing::Values(AspectCase{1547, 1200, 600, 774},  // 773.50001 with the float ratio
                      AspectCase{221, 624, 600, 212},    // 212.49999, double gives 212.5
                      AspectCase{65, 624, 600, 62}, AspectCase{1280, 1920, 600, 400},
                      AspectCase{400, 1200, 600, 200},
                      AspectCase{39, 35, 34, 38},   // 37.886 rounds up
                      AspectCase{3, 1000, 600, 2},  // 1.8
                      AspectCase{1, 1000, 600, 1},  // 0.6
                      AspectCase{1, 1000, 500, 1},  // 0.5 goes up
                      AspectCase{1000, 2000, -10, -5},
                      AspectCase{2147483647, 1, -2147483647 - 1, -2147483647 - 1}));

TEST(SizeLabelTextTest, DropsTheFraction) {
  EXPECT_EQ(SizeLabelText(491004), "479 KB");
  EXPECT_EQ(SizeLabelText(1023), "0 KB");
  EXPECT_EQ(SizeLabelText(1024), "1 KB");
  EXPECT_EQ(SizeLabelText(-1), "0 KB");
}

}  // namespace
}  // namespace bj::preview

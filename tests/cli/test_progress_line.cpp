/*
 * Checks the progress text for fixed counts, and the recent speed measured from running byte
 * totals at made-up times, so no test has to wait.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "cli/progress_line.h"

namespace bj::cli {
namespace {

using std::chrono::seconds;

std::string Utf8(std::u8string_view s) { return std::string(s.begin(), s.end()); }

struct ProgressCase {
  std::string name;
  ProgressCounts counts;
  std::string line;
};

class ProgressLines : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressLines, ShowDoneSpeedAndTimeLeft) {
  EXPECT_EQ(FormatProgress(GetParam().counts), GetParam().line);
}

// Without byte totals the time left follows the pace of files: 999 files at 4 seconds each are
// 3996 seconds, or 1:06:36. With them it follows the given speed: 10 MB left at 2 MB/s is 0:05.
INSTANTIATE_TEST_SUITE_P(
    Counts, ProgressLines,
    ::testing::Values(
        ProgressCase{
            "NothingDoneYet", {0, 10, 0, -1, seconds(0), 0}, Utf8(u8"  0/10  -/s  剩余 --:--")},
        ProgressCase{"PaceOfFilesWithoutBytes",
                     {5, 10, 0, -1, seconds(30), 0},
                     Utf8(u8"  5/10  -/s  剩余 0:30")},
        ProgressCase{"BytesAtTheRecentSpeed",
                     {1, 4, 1 << 20, 11 << 20, seconds(1), 2.0 * (1 << 20)},
                     Utf8(u8"  1/4  2.0 MB/s  剩余 0:05")},
        ProgressCase{
            "Hours", {1, 1000, 0, -1, seconds(4), 0}, Utf8(u8"  1/1000  -/s  剩余 1:06:36")},
        ProgressCase{"AllDone", {3, 3, 9, 9, seconds(2), 0}, Utf8(u8"  3/3  -/s  剩余 0:00")}),
    [](const auto& testCase) { return testCase.param.name; });

TEST(RecentRate, SpansTheLastFewSeconds) {
  const auto start = std::chrono::steady_clock::time_point();
  RecentRate rate(seconds(5));
  EXPECT_EQ(rate.BytesPerSecond(), 0);
  rate.Add(start, 0);
  // A single sample spans no time, so there is no speed yet.
  EXPECT_EQ(rate.BytesPerSecond(), 0);
  // 10 MB in the first second, then 1 MB/s: the first second drops out of the window.
  rate.Add(start + seconds(1), 10'000'000);
  for (int second = 2; second <= 10; ++second) {
    rate.Add(start + seconds(second), 10'000'000 + (second - 1) * 1'000'000);
  }
  // From second 5 to second 10 the total grows from 14 to 19 million, or 1 million a second; the
  // average since the start would be 1.9 million.
  EXPECT_NEAR(rate.BytesPerSecond(), 1'000'000, 1);
}

}  // namespace
}  // namespace bj::cli

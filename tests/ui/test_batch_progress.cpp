// The remaining-time estimate and the texts beside the progress bar, on a clock that
// moves only when the test moves it.
#include <gtest/gtest.h>

#include "main/ui/batch_progress.h"

namespace bj::ui {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Checks the texts for durations, savings and percentages through tables of cases, then the
// remaining-time estimate through a fixture. The fixture gives BatchProgress a callable that reads
// the fixture's own time, so elapsed time and pace come out exact and no test sleeps. Each
// estimate test starts a batch, moves the clock while reporting a running count of finished files,
// and compares the result with hand-computed durations.
struct DurationCase {
  const char* name;
  Clock::duration duration;
  const char* text;
};

class DurationTextTest : public ::testing::TestWithParam<DurationCase> {};

TEST_P(DurationTextTest, ReadsAsMinutesAndTwoDigitSeconds) {
  EXPECT_EQ(DurationText(GetParam().duration), GetParam().text);
}

// The pairs 59 s/60 s and 3599 s/3600 s pin the changes of unit. Smaller parts are cut off, not
// rounded: 900 ms reads as 0 seconds, and 2 h 5 min 59 s loses its 59 seconds. A negative duration
// reads as zero.
INSTANTIATE_TEST_SUITE_P(Durations, DurationTextTest,
                         ::testing::Values(DurationCase{"Nothing", 0s, "0 秒"},
                                           DurationCase{"PartOfASecond", 900ms, "0 秒"},
                                           DurationCase{"UnderAMinute", 59s, "59 秒"},
                                           DurationCase{"OneMinute", 60s, "1 分 00 秒"},
                                           DurationCase{"Example", 125s, "2 分 05 秒"},
                                           DurationCase{"ThreeTwenty", 200s, "3 分 20 秒"},
                                           DurationCase{"JustUnderAnHour", 3599s, "59 分 59 秒"},
                                           DurationCase{"OneHour", 3600s, "1 小时 00 分"},
                                           DurationCase{"HoursAndMinutes", 2h + 5min + 59s,
                                                        "2 小时 05 分"},
                                           DurationCase{"Negative", -5s, "0 秒"}),
                         [](const auto& param) { return std::string(param.param.name); });

struct SavingCase {
  const char* name;
  std::int64_t bytes;
  const char* text;
};

class SavingTextTest : public ::testing::TestWithParam<SavingCase> {};

TEST_P(SavingTextTest, PicksTheUnitBySize) {
  EXPECT_EQ(SavingText(GetParam().bytes), GetParam().text);
}

// Kilobytes round half up, so 511 bytes give 0 and 512 give 1. The unit is chosen from the byte
// count before rounding, which is why 1048575 bytes read as 1024 KB and not 1.0 MB. A negative
// saving changes the leading word and shows the magnitude without a sign.
INSTANTIATE_TEST_SUITE_P(
    Savings, SavingTextTest,
    ::testing::Values(SavingCase{"Nothing", 0, "节省 0 KB"},
                      SavingCase{"UnderHalfAKilobyte", 511, "节省 0 KB"},
                      SavingCase{"HalfAKilobyteRoundsUp", 512, "节省 1 KB"},
                      SavingCase{"Kilobytes", 300 * 1024, "节省 300 KB"},
                      SavingCase{"JustUnderAMegabyte", 1024 * 1024 - 1, "节省 1024 KB"},
                      SavingCase{"OneMegabyte", 1024 * 1024, "节省 1.0 MB"},
                      SavingCase{"TenthsOfAMegabyte", 3565158, "节省 3.4 MB"},
                      SavingCase{"TensOfMegabytes", 312LL * 1024 * 1024, "节省 312 MB"},
                      SavingCase{"Gigabytes", 5LL * 1024 * 1024 * 1024, "节省 5120 MB"},
                      SavingCase{"LargerKilobytes", -12 * 1024, "增大 12 KB"},
                      SavingCase{"LargerMegabytes", -3565158, "增大 3.4 MB"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(SummaryText, SaysTheTimeAndTheSaving) {
  EXPECT_EQ(SummaryText(125s, 312LL * 1024 * 1024), "用时 2 分 05 秒，节省 312 MB");
  EXPECT_EQ(RemainingText(200s), "剩余约 3 分 20 秒");
}

struct PercentCase {
  std::int32_t finished;
  std::int32_t rows;
  int percent;
};

class PercentDoneTest : public ::testing::TestWithParam<PercentCase> {};

TEST_P(PercentDoneTest, RoundsDown) {
  EXPECT_EQ(PercentDone(GetParam().finished, GetParam().rows), GetParam().percent);
}

// 199 of 200 is 99.5 %, yet must show 99, so that 100 does not appear while a file is left. A
// batch of no rows counts as complete.
INSTANTIATE_TEST_SUITE_P(Shares, PercentDoneTest,
                         ::testing::Values(PercentCase{0, 10, 0}, PercentCase{1, 3, 33},
                                           PercentCase{199, 200, 99}, PercentCase{200, 200, 100},
                                           PercentCase{0, 0, 100}, PercentCase{50000, 100000, 50}));

class BatchProgressTest : public ::testing::Test {
 protected:
  void Advance(Clock::duration by) { now_ += by; }
  // Files finishing one every `each` from the next finished file on.
  void FinishEvery(Clock::duration each, int files) {
    for (int i = 0; i < files; ++i) {
      Advance(each);
      // Finished takes the total so far, not an increment, and the clock has already moved when it
      // is called.
      progress_.Finished(++finished_);
    }
  }

  // Declared before progress_, so it is initialised before the callable that reads it is handed
  // over.
  Clock::time_point now_{};
  std::int32_t finished_ = 0;
  BatchProgress progress_{[this] { return now_; }};
};

TEST_F(BatchProgressTest, SaysNothingUntilAFewFilesAreDone) {
  progress_.Start(100);
  EXPECT_EQ(progress_.Remaining(), std::nullopt);
  FinishEvery(2s, 2);
  EXPECT_EQ(progress_.Remaining(), std::nullopt);
  FinishEvery(2s, 1);
  // Three files in 6 s make 2 s a file, with 97 to go.
  EXPECT_EQ(progress_.Remaining(), 97 * 2s);
}

TEST_F(BatchProgressTest, FollowsTheRecentPaceNotTheAverage) {
  progress_.Start(100);
  FinishEvery(10s, 20);  // slow first files
  EXPECT_EQ(progress_.Remaining(), 80 * 10s);
  FinishEvery(1s, 10);  // then ten quick ones: only they count
  // The mean of all 30 files would be 210 s / 30 = 7 s, giving 490 s instead of 70 s.
  EXPECT_EQ(progress_.Remaining(), 70 * 1s);
}

TEST_F(BatchProgressTest, NothingRemainsAtTheEnd) {
  progress_.Start(4);
  FinishEvery(1s, 3);
  EXPECT_EQ(progress_.Remaining(), 1s);
  FinishEvery(1s, 1);
  // A finished batch has no estimate at all, rather than one of zero.
  EXPECT_EQ(progress_.Remaining(), std::nullopt);
}

TEST_F(BatchProgressTest, APauseFreezesTheEstimateAndIsNotCounted) {
  progress_.Start(100);
  FinishEvery(2s, 5);
  const auto before = progress_.Remaining();
  ASSERT_EQ(before, 95 * 2s);
  progress_.Pause();
  Advance(10min);
  progress_.Finished(++finished_);  // a file in work ends during the pause
  // The estimate stays at 190 s although only 94 files are left now.
  EXPECT_EQ(progress_.Remaining(), before);
  EXPECT_EQ(progress_.Elapsed(), 10s);
  progress_.Resume();
  EXPECT_EQ(progress_.Elapsed(), 10s);
  // Files six and seven both count from here on, the sixth having ended at 10 s of work.
  FinishEvery(2s, 1);
  // Seven files in 12 s of work: the pause took none of it.
  EXPECT_EQ(progress_.Remaining(), std::chrono::nanoseconds(12s) / 7 * 93);
  EXPECT_EQ(progress_.Elapsed(), 12s);
}

TEST_F(BatchProgressTest, ANewBatchStartsAfresh) {
  progress_.Start(10);
  FinishEvery(5s, 5);
  progress_.Pause();
  finished_ = 0;
  // Start comes without a Resume, so it must also end the pause, or the clock would stay frozen
  // for the new batch.
  progress_.Start(10);
  EXPECT_EQ(progress_.Remaining(), std::nullopt);
  EXPECT_EQ(progress_.Elapsed(), 0s);
  FinishEvery(1s, 3);
  // Three files at 1 s each leave seven; the 5 s pace of the first batch has no part in it.
  EXPECT_EQ(progress_.Remaining(), 7s);
}

}  // namespace
}  // namespace bj::ui

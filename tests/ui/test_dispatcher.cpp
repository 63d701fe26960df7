// The batch as the user runs it: the start and pause buttons of the real window, the
// job slots, the order of the rows, the running totals and the summary.
#include <QCoreApplication>
#include <algorithm>
#include <set>

#include "tests/ui/batch_window_fixture.h"

namespace bj::engine::testing {
namespace {

// Workers print this and the tests compare the whole status cell with it, so the four leading
// spaces count as well.
constexpr std::string_view kOk = "    处理成功！3 KB";

using DispatcherTest = BatchWindowTest;

// Takes a copy, so the caller's vector keeps its start order. Used where several workers may log
// at nearly the same time and only the set of rows is certain.
std::vector<int> Sorted(std::vector<int> rows) {
  std::sort(rows.begin(), rows.end());
  return rows;
}

TEST_F(DispatcherTest, ThreeSlotsKeepAtMostThreeWorkersAndStartTheRowsInOrder) {
  MakeEngine(kFakeWorker);
  // The sleep makes the workers overlap; rows that ended at once could satisfy the limit of three
  // without testing it.
  SetRowsOfScript(10, Script("row", "sleep 400\nsay " + std::string(kOk) + "\n"));
  toolkit().SetText(names::kThreadsBox, "3");
  std::vector<Text> captions;
  Click(names::kStartButton);
  // Drops repeated captions and skips the idle caption until another one has been seen. The first
  // entry is therefore the opening total, and the last is the idle caption written back when the
  // batch ends.
  observe_ = [&] {
    const Text caption = toolkit().GetText(names::kStartButton);
    if (captions.empty() && caption == "开始处理") return;  // not written yet
    if (captions.empty() || captions.back() != caption) captions.push_back(caption);
  };
  ASSERT_TRUE(PumpUntil([this] { return !engine_->Busy(); }));
  // Workers that start close together may log out of order; the first three can only
  // be rows 1 to 3, and every later one waits for a worker to end.
  const std::vector<int> started = StartedRows();
  // Has to be fatal, since the next check reads the first three elements.
  ASSERT_EQ(started.size(), 10u);
  EXPECT_EQ(std::set<int>(started.begin(), started.begin() + 3), (std::set<int>{1, 2, 3}));
  EXPECT_EQ(Sorted(started), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // An upper bound only, because how many workers really overlap depends on timing.
  EXPECT_LE(MostAtOnce(), 3);
  for (int row = 1; row <= 10; ++row) EXPECT_EQ(Status(row), kOk) << row;
  EXPECT_EQ(state_.successCount.load(), 10);
  // Guards front() and back(), which must not be called on an empty vector.
  ASSERT_FALSE(captions.empty());
  EXPECT_EQ(captions.front(), "总数：10 | 成功：0 | 失败：0");
  EXPECT_EQ(captions.back(), "开始处理");
}

TEST_F(DispatcherTest, OneSlotRunsTheRowsOneAfterAnother) {
  MakeEngine(kFakeWorker);
  SetRowsOfScript(5, Script("row", "say " + std::string(kOk) + "\n"));
  toolkit().SetText(names::kThreadsBox, "1");
  RunBatch();
  // No sorting here: with one slot a row can start only after the one before it has ended, so the
  // logged order is exact.
  EXPECT_EQ(StartedRows(), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(MostAtOnce(), 1);
}

TEST_F(DispatcherTest, StartsAtTheStartRowAndCountsTheWholeList) {
  MakeEngine(kFakeWorker);
  SetRowsOfScript(10, Script("row", "say " + std::string(kOk) + "\n"));
  // Rows 4 to 10 run, which is seven workers, yet the captions must still give the length of the
  // list, 10, as the total.
  state_.startRow = 4;
  std::vector<Text> captions;
  observe_ = [&] { captions.push_back(toolkit().GetText(names::kStartButton)); };
  RunBatch();
  EXPECT_EQ(Sorted(StartedRows()), (std::vector<int>{4, 5, 6, 7, 8, 9, 10}));
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(Status(row), "") << row;
  for (int row = 4; row <= 10; ++row) EXPECT_EQ(Status(row), kOk) << row;
  for (const Text& caption : captions) {
    if (caption != "开始处理") {
      // rfind from position 0 can match only at the very start, so a result of 0 means the caption
      // begins with this prefix. The counts after it change as rows finish and are left unchecked.
      EXPECT_EQ(caption.rfind("总数：10 | ", 0), 0u) << caption;
    }
  }
  EXPECT_EQ(state_.startRow.load(), 4);  // kept for the next batch
}

TEST_F(DispatcherTest, AStartRowPastTheListStartsNothing) {
  MakeEngine(kFakeWorker);
  SetRowsOfScript(10, Script("row", "say " + std::string(kOk) + "\n"));
  state_.startRow = 50;
  // A non-zero leftover, so the zero in the summary below shows that the counts are reset even
  // when no row starts.
  state_.successCount = 7;  // from an earlier batch
  RunBatch();
  EXPECT_TRUE(LogLines().empty());
  for (int row = 1; row <= 10; ++row) EXPECT_EQ(Status(row), "") << row;
  const Text caption = toolkit().GetText(ui::kMainWindow);
  // Compares from the closing bracket on, because the time before it comes from the running clock.
  // If the bracket were absent, find would return npos and substr would throw, which also fails
  // the test.
  EXPECT_EQ(caption.substr(caption.find("】")), "】处理成功：0 | 处理失败：0");
}

TEST_F(DispatcherTest, AStartRowBelowOneIsRaisedToOne) {
  MakeEngine(kFakeWorker);
  SetRowsOfScript(2, Script("row", "say " + std::string(kOk) + "\n"));
  state_.startRow = -3;
  RunBatch();
  // The raised value is written back to the shared state, so -3 is gone after the batch, while a
  // valid start row such as 4 is kept.
  EXPECT_EQ(state_.startRow.load(), 1);
  EXPECT_EQ(Sorted(StartedRows()), (std::vector<int>{1, 2}));
}

class UnlimitedTest : public BatchWindowTest, public ::testing::WithParamInterface<const char*> {};

// No usable thread count: no slots at all, every row starts.
TEST_P(UnlimitedTest, EveryRowStartsWithoutWaiting) {
  MakeEngine(kFakeWorker);
  // No worker can end before this file exists, so no slot could be freed early. Five started rows
  // are therefore five workers alive together, which a limit below five could never reach.
  const std::string gate = root_ + "/gate";
  SetRowsOfScript(5, Script("row", "wait " + gate + "\nsay " + std::string(kOk) + "\n"));
  toolkit().SetText(names::kThreadsBox, GetParam());
  Click(names::kStartButton);
  ASSERT_TRUE(PumpUntil([&] { return StartedRows().size() == 5; }));
  // The scripts wait on the full path and this call takes the bare name; both have to mean the
  // same file, or the workers would go on waiting.
  WriteFile("gate", "");
  ASSERT_TRUE(PumpUntil([&] { return !engine_->Busy(); }));
  EXPECT_EQ(Sorted(StartedRows()), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(state_.successCount.load(), 5);
}

// Two numbers that are not positive, an empty box and a text that is no number all have to behave
// alike.
INSTANTIATE_TEST_SUITE_P(Counts, UnlimitedTest, ::testing::Values("0", "-2", "", "x"));

TEST_F(DispatcherTest, PauseLetsRunningRowsFinishAndStartsNothingUntilTheNextClick) {
  MakeEngine(kFakeWorker);
  const std::string gate = root_ + "/gate";
  SetRowsOfScript(5, Script("row", "wait " + gate + "\nsay " + std::string(kOk) + "\n"));
  Click(names::kStartButton);
  // The threads box is left alone, so this relies on the window starting with two slots. Another
  // default would break the counts of two in this test.
  ASSERT_TRUE(PumpUntil([&] { return StartedRows().size() == 2; }));
  Click(names::kPauseButton);
  EXPECT_EQ(toolkit().GetText(names::kPauseButton), "继续");
  // Kept for comparison: rows 1 and 2 finish during the pause and raise successCount to 2, but the
  // caption must still show 0 successes until the batch goes on.
  const Text caption = toolkit().GetText(names::kStartButton);
  EXPECT_EQ(caption, "总数：5 | 成功：0 | 失败：0");

  WriteFile("gate", "");
  ASSERT_TRUE(PumpUntil([&] { return Status(1) == kOk && Status(2) == kOk; }));
  // That nothing starts cannot be waited for as a condition, so the loop runs a while longer to
  // give a wrongly started row 3 time to show up.
  PumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(Sorted(StartedRows()), (std::vector<int>{1, 2}));
  EXPECT_EQ(state_.successCount.load(), 2);
  EXPECT_EQ(toolkit().GetText(names::kStartButton), caption);
  // No worker is left at this point, but three rows are still due, so a paused batch counts as
  // busy.
  EXPECT_TRUE(engine_->Busy());

  Click(names::kPauseButton);
  EXPECT_EQ(toolkit().GetText(names::kPauseButton), "暂停");
  ASSERT_TRUE(PumpUntil([this] { return !engine_->Busy(); }));
  EXPECT_EQ(Sorted(StartedRows()), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(state_.successCount.load(), 5);
  EXPECT_EQ(toolkit().GetText(names::kPauseButton), "暂停");
}

TEST_F(DispatcherTest, TheWindowIsLockedWhileABatchRunsAndGivenBackAfter) {
  MakeEngine(kFakeWorker);
  const std::string gate = root_ + "/gate";
  SetRowsOfScript(2, Script("row", "wait " + gate + "\nsay 失败！原因：编码时出错\n"));
  // Both groups are shown first; otherwise the checks that the batch hides them could pass without
  // it doing anything.
  toolkit().SetVisible(names::kPreviewGroup, true);
  toolkit().SetVisible(names::kJumpGroup, true);
  Click(names::kStartButton);
  EXPECT_TRUE(toolkit().IsEnabled(names::kPauseButton));
  EXPECT_FALSE(toolkit().IsEnabled(names::kStartButton));
  EXPECT_FALSE(toolkit().IsEnabled(names::kSaveFolderButton));
  EXPECT_FALSE(toolkit().IsEnabled(names::kPictureFolderButton));
  EXPECT_TRUE(toolkit().IsMenuDisabled(names::kMenuSetStartRow));
  EXPECT_FALSE(toolkit().IsVisible(names::kPreviewGroup));
  EXPECT_FALSE(toolkit().IsVisible(names::kJumpGroup));

  WriteFile("gate", "");
  ASSERT_TRUE(PumpUntil([this] { return !engine_->Busy(); }));
  EXPECT_TRUE(toolkit().IsEnabled(names::kStartButton));
  EXPECT_EQ(toolkit().GetText(names::kStartButton), "开始处理");
  EXPECT_FALSE(toolkit().IsEnabled(names::kPauseButton));
  EXPECT_TRUE(toolkit().IsEnabled(names::kSaveFolderButton));
  EXPECT_TRUE(toolkit().IsEnabled(names::kPictureFolderButton));
  EXPECT_FALSE(toolkit().IsMenuDisabled(names::kMenuSetStartRow));
  // Unlike the buttons and the menu entry, the two groups are not restored when the batch ends.
  EXPECT_FALSE(toolkit().IsVisible(names::kPreviewGroup));
  EXPECT_FALSE(toolkit().IsVisible(names::kJumpGroup));
  EXPECT_EQ(state_.failureCount.load(), 2);
}

TEST_F(DispatcherTest, ASecondBatchRunsWithFreshCounts) {
  MakeEngine(kFakeWorker);
  SetRowsOfScript(3, Script("row", "say " + std::string(kOk) + "\n"));
  RunBatch();
  RunBatch();
  EXPECT_EQ(state_.successCount.load(), 3);
  // The worker log runs on across batches, 3 + 3 = 6 starts, while the success count above covers
  // the second batch alone.
  EXPECT_EQ(StartedRows().size(), 6u);
  const Text caption = toolkit().GetText(ui::kMainWindow);
  EXPECT_EQ(caption.substr(caption.find("】")), "】处理成功：3 | 处理失败：0");
}

struct ClockCase {
  // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
  // underscores.
  const char* name;
  bool use24Hour;
  const char* time;
};

class SummaryTest : public BatchWindowTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(SummaryTest, ShowsTheTimeOfDayAndTheTotals) {
  const bool use24Hour = GetParam().use24Hour;
  BatchEngineOptions options;
  // A fixed time makes the whole caption predictable, so this test can compare it in full.
  // 14:05:09 becomes 02:05:09 on the twelve-hour clock, zero-padded and without a morning or
  // afternoon mark.
  options.clock = {.now = [] { return LocalDateTime{2024, 3, 5, 14, 5, 9}; },
                   .use24Hour = [use24Hour] { return use24Hour; }};
  MakeEngine(kFakeWorker, options);
  SetRows({Script("ok", "say " + std::string(kOk) + "\n"),
           Script("bad", "say 失败！原因：未知错误\n"),
           Script("ok2", "say " + std::string(kOk) + "\n")});
  RunBatch();
  EXPECT_EQ(toolkit().GetText(ui::kMainWindow),
            "图片批量处理      【" + std::string(GetParam().time) + "】处理成功：2 | 处理失败：1");
}

INSTANTIATE_TEST_SUITE_P(Clocks, SummaryTest,
                         ::testing::Values(ClockCase{"TwentyFourHours", true, "14:05:09"},
                                           ClockCase{"TwelveHours", false, "02:05:09"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace bj::engine::testing

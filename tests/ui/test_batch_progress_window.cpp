// The progress bar, the remaining time, the title's percentage and the end summary in
// the real window, with the fake worker and a clock that moves 10 s at every reading.
#include <QProgressBar>
#include <atomic>

#include "main/ui/main_window_layout.h"
#include "tests/ui/batch_window_fixture.h"

namespace bj::engine::testing {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kOk = "    处理成功！7 KB";

class BatchProgressWindowTest : public BatchWindowTest {
 protected:
  void SetUp() override {
    BatchWindowTest::SetUp();
    BatchEngineOptions options;
    options.progressClock = [this] {
      return std::chrono::steady_clock::time_point(10s * ++clockReadings_);
    };
    MakeEngine(kFakeWorker, options);
    toolkit().SetText(names::kThreadsBox, "1");
  }
  QProgressBar* Bar() {
    return static_cast<QProgressBar*>(toolkit().ControlWidget(names::kProgressBar));
  }
  Text Label() { return toolkit().GetText(names::kProgressLabel); }

  std::atomic<int> clockReadings_{0};
};

TEST_F(BatchProgressWindowTest, CountsFinishedFilesAndEstimatesFromThePace) {
  EXPECT_FALSE(Bar()->isVisible());
  const std::string quick = Script("quick", "say " + std::string(kOk) + "\n");
  const std::string gated =
      Script("gated", "wait " + root_ + "/gate\nsay " + std::string(kOk) + "\n");
  SetRows({quick, quick, quick, quick, gated, gated});
  Click(names::kStartButton);
  const Text title = "66% - " + Text(ui::MainWindowLayout().caption);
  ASSERT_TRUE(PumpUntil([&] { return toolkit().GetText(ui::kMainWindow) == title; }));
  EXPECT_TRUE(Bar()->isVisible());
  EXPECT_EQ(Bar()->maximum(), 6);
  // Four files, one every 10 s, and two to go.
  EXPECT_EQ(Label(), "剩余约 20 秒");

  WriteFile("gate", "");
  ASSERT_TRUE(PumpUntil([this] { return !engine_->Busy(); }));
  EXPECT_EQ(Bar()->value(), 6);
  // Six files and the summary's own reading: 70 s after the start.
  const std::int64_t saved =
      4 * std::filesystem::file_size(quick) + 2 * std::filesystem::file_size(gated);
  EXPECT_EQ(Label(), "用时 1 分 10 秒，" + ui::SavingText(saved));
}

TEST_F(BatchProgressWindowTest, SkippedFilesCountAsFinished) {
  const std::string quick = Script("quick", "say " + std::string(kOk) + "\n");
  SetRows({quick, root_ + "/missing.png", quick});
  toolkit().SetText(names::kMinimumSizeBox, "5");  // every file here is smaller
  RunBatch();
  EXPECT_EQ(Bar()->value(), 3);
  EXPECT_EQ(Bar()->maximum(), 3);
}

TEST_F(BatchProgressWindowTest, ABatchFromALaterRowCountsOnlyItsOwnRows) {
  const std::string quick = Script("quick", "say " + std::string(kOk) + "\n");
  SetRows({quick, quick, quick, quick});
  state_.startRow = 3;
  RunBatch();
  EXPECT_EQ(Bar()->value(), 2);
  EXPECT_EQ(Bar()->maximum(), 2);
}

}  // namespace
}  // namespace bj::engine::testing

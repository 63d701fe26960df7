// Closing the window while a batch runs: the batch's threads end at once, the workers
// finish their one file, and none is left a zombie.
#include <set>

#include "tests/ui/batch_window_fixture.h"

namespace bj::engine::testing {
namespace {

struct CloseCase {
  const char* name;
  bool paused;
};

class ShutdownTest : public BatchWindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ShutdownTest, ClosingTheWindowEndsTheBatchAndLetsTheWorkersFinish) {
  MakeEngine(kFakeWorker);
  const std::string gate = root_ + "/gate";
  const std::string script = Script("row", "wait " + gate + "\nsay    处理成功！1 KB\n");
  SetRowsOfScript(6, script);
  Click(names::kStartButton);
  ASSERT_TRUE(PumpUntil([&] { return StartedRows().size() == 2; }));
  if (GetParam().paused) Click(names::kPauseButton);

  toolkit().CloseMainWindow();  // its handler stops the engine
  EXPECT_FALSE(engine_->Busy());
  EXPECT_EQ(engine_->LeftoverWorkerCount(), 2u);
  // The workers were not killed: they finish once they may, and are reaped.
  WriteFile("gate", "");
  ASSERT_TRUE(PumpUntil([this] { return engine_->LeftoverWorkerCount() == 0; }));
  EXPECT_EQ(ZombieChildren(), std::vector<pid_t>{});
  const auto log = LogLines();
  EXPECT_EQ(std::count(log.begin(), log.end(), "end 1"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "end 2"), 1);
  const std::vector<int> rows = StartedRows();
  const std::set<int> started(rows.begin(), rows.end());
  EXPECT_EQ(started, (std::set<int>{1, 2}));
}

INSTANTIATE_TEST_SUITE_P(States, ShutdownTest,
                         ::testing::Values(CloseCase{"Running", false}, CloseCase{"Paused", true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(BatchWindowTest, ClosingWithoutABatchLeavesNothing) {
  MakeEngine(kFakeWorker);
  toolkit().CloseMainWindow();
  EXPECT_FALSE(engine_->Busy());
  EXPECT_EQ(engine_->LeftoverWorkerCount(), 0u);
}

}  // namespace
}  // namespace bj::engine::testing

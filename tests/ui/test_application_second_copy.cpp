// Two copies of the program on one machine: they share the worker file, but each has
// an endpoint of its own, and a copy that closes does not break the other's batch.
#include <signal.h>

#include "platform/process.h"
#include "tests/ui/application_fixture.h"

namespace bj::ui::testing {
namespace {

using namespace std::chrono_literals;

const std::string kProgram = BATCHJPEG_BINARY_DIR "/main/ui/batchjpeg";
constexpr int kPictures = 30;

TEST_F(ApplicationTest, ASecondCopyClosingLeavesTheFirstCopysBatchToSucceed) {
  MakePictures(kPictures, 300, 200);
  Start();
  ListPictures();
  Click(names::kStartButton);
  ASSERT_TRUE(PumpUntil([this] { return Succeeded() >= 1; }));
  // Paused, with no job in work, nothing of the first copy writes the worker file
  // while the second copy starts and closes.
  Click(names::kPauseButton);
  ASSERT_TRUE(PumpUntil([this] { return InWork() == 0; }));
  PumpFor(300ms);
  ASSERT_EQ(InWork(), 0);
  ASSERT_LT(Succeeded(), kPictures);

  // The real program, in the same runtime and configuration folders (this process's
  // environment, offscreen).
  ChildProcess second = ChildProcess::Spawn(kProgram, {});
  ASSERT_TRUE(second.started());
  ASSERT_TRUE(PumpUntil([this] { return RuntimeFiles("box-").size() == 2; }))
      << "the second copy did not open its endpoint beside the first one's";
  ASSERT_TRUE(second.Kill(SIGTERM));
  std::optional<int> exitStatus;
  ASSERT_TRUE(PumpUntil([&] { return (exitStatus = second.TryWait()).has_value(); }));
  EXPECT_EQ(*exitStatus, 0);
  // It took the shared worker file with it, and left the first copy's endpoint alone.
  EXPECT_FALSE(std::filesystem::exists(workerFile()));
  const std::string first = std::to_string(app_->endpointId());
  EXPECT_EQ(RuntimeFiles("box-"), std::vector<std::string>{"box-" + first});
  EXPECT_EQ(RuntimeFiles("lock-"), std::vector<std::string>{"lock-" + first});

  Click(names::kPauseButton);
  ASSERT_TRUE(PumpUntil([this] { return !app_->BatchRunning(); }));
  EXPECT_EQ(Succeeded(), kPictures);
  EXPECT_TRUE(std::filesystem::exists(workerFile()));
}

}  // namespace
}  // namespace bj::ui::testing

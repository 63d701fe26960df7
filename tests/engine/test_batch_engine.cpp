// The engine without a window: real worker processes (the fake worker following a
// script, and the real one), an in-memory result box, and an observer that records
// what it hears.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/batch_engine.h"
#include "engine/picture_listing.h"
#include "engine/result_box.h"
#include "tests/platform/process_watch.h"
#include "tests/platform/scoped_runtime_dir.h"

namespace bj::engine {
namespace {

constexpr std::int32_t kLock = 5151;
constexpr std::uint32_t kBox = 5252;
const std::string kFakeWorker = BATCHJPEG_BINARY_DIR "/tests/engine/engine_fake_worker";
const std::string kRealWorker = BATCHJPEG_BINARY_DIR "/worker/Vashtorin";
constexpr std::string_view kOk = "    处理成功！1 KB";

// Every event, in the order heard; waits for the end of a batch on a condition.
class Recorder : public BatchObserver {
 public:
  void RowStarted(std::int32_t row, const ListedFile& /*file*/) override {
    Add("start " + std::to_string(row));
  }
  void RowConverting(std::int32_t row) override { Add("convert " + std::to_string(row)); }
  void RowFinished(const RowResult& result, const BatchTotals& totals) override {
    const std::lock_guard lock(mutex_);
    events_.push_back("finish " + std::to_string(result.row));
    results_.push_back(result);
    finishedCounts_.push_back(totals.finished);
  }
  void BatchFinished(const BatchSummary& summary) override {
    const std::lock_guard lock(mutex_);
    summary_ = summary;
    ended_.notify_all();
  }

  BatchSummary WaitForEnd() {
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [this] { return summary_.has_value(); });
    return *summary_;
  }
  std::vector<std::string> Events() {
    const std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<RowResult> Results() {
    const std::lock_guard lock(mutex_);
    return results_;
  }
  std::vector<std::int32_t> FinishedCounts() {
    const std::lock_guard lock(mutex_);
    return finishedCounts_;
  }
  // Waits until some row has started its worker.
  void WaitForConverting() {
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [this] {
      for (const std::string& e : events_) {
        if (e.rfind("convert", 0) == 0) return true;
      }
      return false;
    });
  }

 private:
  void Add(std::string event) {
    const std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
    ended_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable ended_;
  std::vector<std::string> events_;
  std::vector<RowResult> results_;
  std::vector<std::int32_t> finishedCounts_;
  std::optional<BatchSummary> summary_;
};

class BatchEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "bj-engine-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern + "/";
    std::filesystem::create_directory(root_ + "out");
    options_.settings.saveFolder = root_ + "out/";
    options_.settings.quality = 60;
    options_.threadCount = 2;
  }
  void TearDown() override {
    engine_.reset();
    EXPECT_EQ(bj::testing::ZombieChildren(), std::vector<pid_t>{});
    std::filesystem::remove_all(root_);
  }

  void MakeEngine(const std::string& worker) {
    engine_.emplace(
        settings_, box_,
        EngineSetup{.workerPath = worker, .resultLock = kLock, .resultBoxId = kBox, .post = {}});
    ASSERT_EQ(engine_->ResultBoxStatus(), ResultBoxListenStatus::kListening);
  }
  std::string Write(const std::string& name, const std::string& content) {
    std::ofstream(root_ + name, std::ios::binary) << content;
    return root_ + name;
  }
  BatchSummary Run(const std::vector<std::string>& paths) {
    std::vector<ListedFile> files;
    for (const std::string& path : paths) files.push_back({path, path});
    EXPECT_TRUE(engine_->Start(std::move(files), options_, recorder_));
    return recorder_.WaitForEnd();
  }

  std::string root_;
  ScopedRuntimeDir runtime_;
  JobSettingsStore settings_;
  MemoryResultBox box_;
  BatchOptions options_;
  Recorder recorder_;
  std::optional<BatchEngine> engine_;
};

struct OutcomeCase {
  const char* name;
  const char* script;
  RowOutcome outcome;
  const char* message;
};

class OutcomeTest : public BatchEngineTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(OutcomeTest, EachRowReportsItsOutcomeAndSourceSize) {
  MakeEngine(kFakeWorker);
  const std::string script = Write("row", GetParam().script);
  const BatchSummary summary = Run({script});
  EXPECT_EQ(recorder_.Events(), (std::vector<std::string>{"start 1", "convert 1", "finish 1"}));
  const std::vector<RowResult> results = recorder_.Results();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].outcome, GetParam().outcome);
  EXPECT_EQ(results[0].message, GetParam().message);
  EXPECT_EQ(results[0].sourceSize,
            static_cast<std::int64_t>(std::string(GetParam().script).size()));
  // The fake worker writes no output.
  EXPECT_EQ(results[0].outputSize, -1);
  EXPECT_FALSE(summary.stopped);
  EXPECT_EQ(summary.totals.rows, 1);
  EXPECT_EQ(summary.totals.finished, 1);
  EXPECT_EQ(summary.totals.converted + summary.totals.failed, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, OutcomeTest,
    ::testing::Values(OutcomeCase{"Converted", "say     处理成功！1 KB\n", RowOutcome::kConverted,
                                  "    处理成功！1 KB"},
                      OutcomeCase{"Failed", "say 失败！原因：文件已损坏\n", RowOutcome::kFailed,
                                  "失败！原因：文件已损坏"},
                      OutcomeCase{"NoLine", "sleep 10\n", RowOutcome::kUnknownFailure,
                                  "失败！未知原因"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(BatchEngineTest, ARowUnderTheMinimumSizeIsSkippedWithoutAWorker) {
  MakeEngine(kFakeWorker);
  options_.settings.sizeFilterOn = true;
  options_.settings.minimumSize = 2;
  const std::string small = Write("small", "say " + std::string(kOk) + "\n");
  const BatchSummary summary = Run({small});
  EXPECT_EQ(recorder_.Events(), (std::vector<std::string>{"start 1", "finish 1"}));
  ASSERT_EQ(recorder_.Results().size(), 1u);
  EXPECT_EQ(recorder_.Results()[0].outcome, RowOutcome::kSkipped);
  EXPECT_EQ(recorder_.Results()[0].message, kStatusNotNeeded);
  EXPECT_EQ(summary.totals.skipped, 1);
  EXPECT_EQ(summary.totals.finished, 1);
  EXPECT_EQ(summary.totals.converted, 0);
}

// A 24-bit BMP of width x height in one colour.
std::string Bmp(int width, int height) {
  const int rowBytes = (width * 3 + 3) / 4 * 4;
  const int size = 54 + rowBytes * height;
  std::string bmp(static_cast<std::size_t>(size), '\0');
  auto put = [&](int at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put(2, size, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, width, 4);
  put(22, height, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) put(54 + y * rowBytes + x * 3, 0x2040E0, 3);
  }
  return bmp;
}

TEST_F(BatchEngineTest, TheRealWorkerReportsTheSizesOfSourceAndOutput) {
  MakeEngine(kRealWorker);
  const std::string first = Write("a.bmp", Bmp(64, 48));
  const std::string second = Write("b.bmp", Bmp(35, 39));
  const BatchSummary summary = Run({first, second});
  std::int64_t outputs = 0;
  for (const RowResult& result : recorder_.Results()) {
    ASSERT_EQ(result.outcome, RowOutcome::kConverted) << result.message;
    const std::string output = root_ + "out/" + (result.row == 1 ? "a.jpg" : "b.jpg");
    EXPECT_EQ(result.outputSize, static_cast<std::int64_t>(std::filesystem::file_size(output)));
    EXPECT_EQ(result.sourceSize, static_cast<std::int64_t>(
                                     std::filesystem::file_size(result.row == 1 ? first : second)));
    outputs += result.outputSize;
  }
  EXPECT_EQ(summary.totals.converted, 2);
  EXPECT_EQ(summary.totals.outputBytes, outputs);
  EXPECT_EQ(summary.totals.convertedSourceBytes,
            static_cast<std::int64_t>(Bmp(64, 48).size() + Bmp(35, 39).size()));
  // The totals came one at a time, in order.
  EXPECT_EQ(recorder_.FinishedCounts(), (std::vector<std::int32_t>{1, 2}));
}

TEST_F(BatchEngineTest, StoppingStartsNoNewFileAndLetsTheRunningOneFinish) {
  MakeEngine(kFakeWorker);
  options_.threadCount = 1;
  const std::string gate = root_ + "gate";
  const std::string script = Write("row", "wait " + gate + "\nsay " + std::string(kOk) + "\n");
  ASSERT_TRUE(
      engine_->Start({{script, script}, {script, script}, {script, script}}, options_, recorder_));
  recorder_.WaitForConverting();
  engine_->Stop();
  Write("gate", "");
  const BatchSummary summary = recorder_.WaitForEnd();
  EXPECT_TRUE(summary.stopped);
  EXPECT_EQ(summary.totals.rows, 3);
  EXPECT_EQ(summary.totals.started, 1);
  EXPECT_EQ(summary.totals.converted, 1);
  EXPECT_EQ(recorder_.Events(), (std::vector<std::string>{"start 1", "convert 1", "finish 1"}));
}

// A program told to end now: the workers in work are killed rather than left to finish
// (Shutdown's way), so none outlives the call, and nothing more is reported.
TEST_F(BatchEngineTest, KillingEndsTheWorkersInWorkBeforeItReturns) {
  MakeEngine(kFakeWorker);
  const std::string log = root_ + "log";
  const std::string script = Write("row", "log " + log + "\nwait " + root_ + "never\n");
  ASSERT_TRUE(engine_->Start({{script, script}, {script, script}}, options_, recorder_));
  // Both workers have begun once both have logged their start.
  auto started = [&log] {
    std::ifstream in(log);
    int lines = 0;
    for (std::string line; std::getline(in, line);) lines += line.rfind("start", 0) == 0;
    return lines;
  };
  while (started() < 2) std::this_thread::yield();
  engine_->Kill();
  EXPECT_EQ(engine_->LeftoverWorkerCount(), 0u);
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a worker is still a child of this process";
  for (const std::string& event : recorder_.Events()) EXPECT_NE(event.rfind("finish", 0), 0u);
  EXPECT_FALSE(engine_->Start({{script, script}}, options_, recorder_));
}

TEST_F(BatchEngineTest, StoppingAPausedBatchEndsIt) {
  MakeEngine(kFakeWorker);
  const std::string script = Write("row", "say " + std::string(kOk) + "\n");
  engine_->Pause();
  ASSERT_TRUE(engine_->Start({{script, script}}, options_, recorder_));
  engine_->Stop();
  const BatchSummary summary = recorder_.WaitForEnd();
  EXPECT_TRUE(summary.stopped);
  EXPECT_EQ(summary.totals.started, 0);
}

TEST_F(BatchEngineTest, BeginsAtTheFirstRow) {
  MakeEngine(kFakeWorker);
  const std::string script = Write("row", "say " + std::string(kOk) + "\n");
  options_.firstRow = 3;
  const BatchSummary summary = Run({script, script, script, script});
  EXPECT_EQ(summary.totals.rows, 2);
  EXPECT_EQ(summary.totals.converted, 2);
  std::vector<std::int32_t> rows;
  for (const RowResult& result : recorder_.Results()) rows.push_back(result.row);
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::int32_t>{3, 4}));
}

// A front end that converts only some rows (a shard, or the rest after a stop) names
// them; rows outside the list are no rows.
TEST_F(BatchEngineTest, ConvertsOnlyTheRowsNamed) {
  MakeEngine(kFakeWorker);
  const std::string script = Write("row", "say " + std::string(kOk) + "\n");
  options_.firstRow = 2;
  options_.rows = {4, 1, 9, 0};
  const BatchSummary summary = Run({script, script, script, script});
  EXPECT_EQ(summary.totals.rows, 2);
  EXPECT_EQ(summary.totals.converted, 2);
  std::vector<std::int32_t> rows;
  for (const RowResult& result : recorder_.Results()) rows.push_back(result.row);
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::int32_t>{1, 4}));
}

// Files given by name, from several folders: only the pictures, in the order given,
// each found again by its own bytes.
TEST(ListGivenPictures, KeepsThePicturesInTheOrderGiven) {
  const std::string gbk = "/b/\xd5\xd5\xc6\xac.JPG";  // 照片.JPG from a Chinese Windows archive
  const std::vector<std::string> given = {"/a/z.png", "/a/notes.txt", gbk, "/c/a.jfif", "/c/jpeg"};
  const std::vector<ListedFile> listed = ListGivenPictures(given);
  EXPECT_EQ(listed,
            (std::vector<ListedFile>{
                {"/a/z.png", "/a/z.png"}, {"/b/照片.JPG", gbk}, {"/c/a.jfif", "/c/a.jfif"}}));
}

}  // namespace
}  // namespace bj::engine

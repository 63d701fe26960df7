// The engine without a window: real worker processes (the fake worker following a
// script, and the real one), an in-memory result box, and an observer that records
// what it hears.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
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
#include "platform/system_paths.h"
#include "tests/imaging/picture_writers.h"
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
  // Waits until `rows` rows (one at least) have started their workers.
  void WaitForConverting(std::size_t rows = 1) {
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [this, rows] {
      return static_cast<std::size_t>(
                 std::count_if(events_.begin(), events_.end(),
                               [](const auto& e) { return e.rfind("convert", 0) == 0; })) >= rows;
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

// A photo tree, three levels deep, converted as one batch into the save folder inside
// it: each output at its picture's place below the save folder, the names planned for
// each output folder on its own (a.jpg and a.png meet only where they lie side by side),
// and nothing taken from the hidden folder, the link up the tree or the save folder.
TEST_F(BatchEngineTest, ATreeConvertsAsOneBatchIntoTheSameLayout) {
  MakeEngine(kRealWorker);
  const std::string tree = root_ + "photos/";
  // A folder named in GBK, from an archive made on a Chinese Windows system: its
  // outputs go through names of the program's own.
  const std::string gbk = "\xd5\xd5\xc6\xac";
  for (const std::string& name : std::vector<std::string>{
           "a.png", "2024/IMG_1.jpg", "2024/trip/a.jpg", "2024/trip/a.png",
           "2024/new-year/night/b.jpg", gbk + "/c.jpg", ".thumbnails/t.jpg", "out/old.jpg"}) {
    std::filesystem::create_directories(std::filesystem::path(tree + name).parent_path());
    Write("photos/" + name, Bmp(20, 10));
  }
  ASSERT_EQ(::symlink("..", (tree + "2024/up").c_str()), 0);
  options_.settings.saveFolder = tree + "out/";
  std::vector<ListedFile> files = ListPictureTree(tree, sys::Identity(tree + "out/"));
  ASSERT_EQ(files.size(), 6u);
  ASSERT_TRUE(engine_->Start(std::move(files), options_, recorder_));
  const BatchSummary summary = recorder_.WaitForEnd();
  EXPECT_EQ(summary.totals.converted, 6);

  std::vector<std::string> outputs;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(tree + "out")) {
    if (entry.is_regular_file()) outputs.push_back(entry.path().string().substr(tree.size()));
  }
  std::sort(outputs.begin(), outputs.end());
  EXPECT_EQ(outputs,
            (std::vector<std::string>{"out/2024/IMG_1.jpg", "out/2024/new-year/night/b.jpg",
                                      "out/2024/trip/a.jpg", "out/2024/trip/a_1.jpg", "out/a.jpg",
                                      "out/old.jpg", "out/" + gbk + "/c.jpg"}));
}

// Rows of different folders are in work at the same time: the batch does not wait at a
// folder's end. Both workers hold until the second one has been heard to start.
TEST_F(BatchEngineTest, TwoWorkersAreBusyAcrossAFolderBoundary) {
  MakeEngine(kFakeWorker);
  const std::string gate = root_ + "gate";
  const std::string script = "wait " + gate + "\nsay " + std::string(kOk) + "\n";
  std::filesystem::create_directories(root_ + "tree/2023");
  std::filesystem::create_directories(root_ + "tree/2024");
  Write("tree/2023/a.jpg", script);
  Write("tree/2024/b.jpg", script);
  std::vector<ListedFile> files = ListPictureTree(root_ + "tree/");
  ASSERT_EQ(files.size(), 2u);
  ASSERT_NE(files[0].relativeFolder, files[1].relativeFolder);
  ASSERT_TRUE(engine_->Start(std::move(files), options_, recorder_));
  recorder_.WaitForConverting(2);
  EXPECT_TRUE(recorder_.Results().empty());
  Write("gate", "");
  EXPECT_EQ(recorder_.WaitForEnd().totals.converted, 2);
}

struct DatesCase {
  const char* name;
  bool keepDates;
  bool inPlace;       // the save folder is the picture folder: a.jpg replaces itself
  bool keptOriginal;  // a JPEG that would only grow: the output is a copy of it
  std::int32_t sizeLimit = 0;  // bytes; the output then comes from the size search
};

class DatesTest : public BatchEngineTest, public ::testing::WithParamInterface<DatesCase> {};

// With the dates kept, an output has its source's modification and access times, as
// the source had them before the batch read it; without, the time it was written.
TEST_P(DatesTest, AnOutputKeepsItsSourcesDatesOnlyWhenAsked) {
  MakeEngine(kRealWorker);
  const DatesCase& c = GetParam();
  // A picture's content tells what it is, whatever its name.
  const std::string source = root_ + (c.inPlace || c.keptOriginal ? "a.jpg" : "a.png");
  if (c.keptOriginal) {
    picture_writers::WriteBytes(source, picture_writers::MakeDetailedJpeg(120, 80, 20));
  } else {
    Write(source.substr(root_.size()), Bmp(40, 30));
  }
  const timespec times[2] = {{.tv_sec = 1000000000, .tv_nsec = 0},   // access: 2001
                             {.tv_sec = 1234567890, .tv_nsec = 0}};  // modification: 2009
  ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
  options_.settings.keepDates = c.keepDates;
  options_.settings.keepLarger = c.keptOriginal;
  options_.settings.sizeLimit = c.sizeLimit;
  options_.settings.quality = c.keptOriginal ? 95 : 60;
  if (c.inPlace) options_.settings.saveFolder = root_;
  const std::int64_t began = static_cast<std::int64_t>(::time(nullptr));
  const BatchSummary summary = Run({source});
  ASSERT_EQ(summary.totals.converted, 1) << recorder_.Results().at(0).message;
  if (c.keptOriginal) {
    // Coarser than the quality asked, the source is kept (already at the quality).
    EXPECT_NE(recorder_.Results().at(0).message.find("已保留"), std::string::npos)
        << recorder_.Results().at(0).message;
  }

  struct stat output {};
  ASSERT_EQ(::stat((c.inPlace ? source : root_ + "out/a.jpg").c_str(), &output), 0);
  if (c.keepDates) {
    EXPECT_EQ(output.st_mtim.tv_sec, times[1].tv_sec);
    EXPECT_EQ(output.st_atim.tv_sec, times[0].tv_sec);
  } else {
    EXPECT_GE(static_cast<std::int64_t>(output.st_mtim.tv_sec), began);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, DatesTest,
                         ::testing::Values(DatesCase{"Kept", true, false, false},
                                           DatesCase{"KeptInPlace", true, true, false},
                                           DatesCase{"KeptOnTheKeptOriginal", true, false, true},
                                           DatesCase{"KeptUnderASizeLimit", true, false, false, 4096},
                                           DatesCase{"New", false, false, false},
                                           DatesCase{"NewInPlace", false, true, false}),
                         [](const auto& param) { return std::string(param.param.name); });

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

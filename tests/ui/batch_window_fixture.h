// The real main window with the batch engine attached as the program attaches it,
// a private runtime folder and a scratch folder of the test's own, and helpers to
// list files, run a batch by clicking the start button, and watch the window and the
// worker processes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/file_list.h"
#include "engine/job_settings.h"
#include "main/toolkit/main_window_names.h"
#include "main/ui/batch_state.h"
#include "main/ui/main_window.h"
#include "main/ui/window_batch.h"
#include "main/ui/window_thread_post.h"
#include "tests/platform/process_watch.h"
#include "tests/platform/scoped_runtime_dir.h"
#include "tests/ui/event_loop_pump.h"

namespace bj::engine::testing {

namespace names = ui::names;
using ui::BatchState;
using ui::kStatusProcessing;
// The window's batch is what these tests start and watch.
using BatchEngine = ui::WindowBatch;
using BatchEngineOptions = ui::WindowBatchOptions;

inline constexpr std::uint32_t kBox = 4242;
inline constexpr std::int32_t kLock = 4343;
inline const std::string kFakeWorker = BATCHJPEG_BINARY_DIR "/tests/engine/engine_fake_worker";
inline const std::string kRealWorker = BATCHJPEG_BINARY_DIR "/worker/Vashtorin";

using bj::testing::ZombieChildren;

class BatchWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "bj-batch-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    std::filesystem::create_directory(root_ + "/out");
    toolkit().On(ui::kMainWindow, ui::Event::WillBeDestroyed, [this] {
      if (engine_) engine_->Stop();
    });
    window_.Open();
    toolkit().SetText(names::kSaveFolderBox, root_ + "/out/");
    toolkit().SetText(names::kThreadsBox, "2");
  }

  void TearDown() override {
    // Closing the window first lets every thread of a batch that is still running
    // (a failed test) end instead of waiting for this thread.
    toolkit().CloseMainWindow();
    engine_.reset();
    EXPECT_EQ(ZombieChildren(), std::vector<pid_t>{});
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  ui::QtToolkit& toolkit() { return window_.toolkit(); }

  void MakeEngine(const std::string& workerPath, BatchEngineOptions options = {}) {
    engine_.emplace(toolkit(), settings_, files_, state_, window_.AutoScrollFlag(), workerPath,
                    kLock, kBox, post_.Poster(), std::move(options));
    engine_->Attach();
  }

  std::string WriteFile(const std::string& name, const std::string& content) {
    const std::string path = root_ + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // A fake worker's script that logs its start and end and then runs `rest`.
  std::string Script(const std::string& name, const std::string& rest) {
    return WriteFile(name, "log " + LogPath() + "\n" + rest);
  }
  std::string LogPath() const { return root_ + "/log"; }
  std::vector<std::string> LogLines() const {
    std::ifstream in(LogPath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The rows in the order their workers started.
  std::vector<int> StartedRows() const {
    std::vector<int> rows;
    for (const std::string& line : LogLines()) {
      if (line.rfind("start ", 0) == 0) rows.push_back(std::atoi(line.c_str() + 6));
    }
    return rows;
  }
  // The most workers of the log at work at one time.
  int MostAtOnce() const {
    int now = 0;
    int most = 0;
    for (const std::string& line : LogLines()) {
      now += line.rfind("start ", 0) == 0 ? 1 : -1;
      most = std::max(most, now);
    }
    return most;
  }

  // Lists the files as the list filling would: the file list, the list view's rows
  // and an enabled start button.
  void SetRows(const std::vector<std::string>& paths) {
    std::vector<ListedFile> entries;
    std::vector<std::vector<Text>> rows;
    for (const std::string& path : paths) {
      entries.push_back({path, path});
      rows.push_back({IntToText(static_cast<std::int64_t>(rows.size()) + 1), path});
    }
    files_.Assign(std::move(entries));
    toolkit().AppendRows(names::kFileList, rows);
    toolkit().SetEnabled(names::kStartButton, true);
  }
  // The same script for every one of count rows.
  void SetRowsOfScript(int count, const std::string& script) {
    SetRows(std::vector<std::string>(count, script));
  }

  void Click(std::string_view button) {
    auto* widget = static_cast<QAbstractButton*>(toolkit().ControlWidget(button));
    QTest::mouseClick(widget, Qt::LeftButton);
  }

  // Runs the window thread's loop until done() holds; false after a minute.
  bool PumpUntil(const std::function<bool()>& done) {
    return bj::testing::PumpUntil(done, observe_);
  }
  void PumpFor(std::chrono::milliseconds duration) { bj::testing::PumpFor(duration, observe_); }

  // Clicks the start button and runs the window until the batch has ended.
  void RunBatch() {
    Click(names::kStartButton);
    ASSERT_TRUE(engine_->Busy());
    ASSERT_TRUE(PumpUntil([this] { return !engine_->Busy(); })) << "the batch did not end";
  }

  Text Status(int row) { return toolkit().GetCell(names::kFileList, row - 1, 2); }
  Text Box() { return toolkit().GetText(names::kResultBox); }

  std::string root_;
  JobSettingsStore settings_;
  FileList files_;
  BatchState state_;
  ScopedRuntimeDir runtime_;
  ui::MainWindow window_{state_};
  ui::WindowThreadPost post_;
  std::optional<BatchEngine> engine_;
  std::function<void()> observe_;  // called between the event loop's turns
};

}  // namespace bj::engine::testing

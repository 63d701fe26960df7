// The whole program in this test process: an Application on the offscreen platform,
// with a runtime folder, a configuration folder and a scratch folder of the test's
// own, and helpers to list pictures, run a batch and watch the window.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/per_file_job.h"
#include "main/toolkit/main_window_names.h"
#include "main/toolkit/qt_text.h"
#include "main/ui/application.h"
#include "platform/file.h"
#include "platform/ini_file.h"
#include "tests/platform/scoped_runtime_dir.h"
#include "tests/ui/event_loop_pump.h"
#include "worker/result_lines.h"

namespace bj::ui::testing {

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "bj-app-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    std::filesystem::create_directory(pictures());
    std::filesystem::create_directory(output());
  }
  void TearDown() override {
    if (app_) Close();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // Starts the program as its entry does, opened with paths (a file manager's "Open
  // with"); folder choices answer with chooserAnswer_.
  void Start(const std::vector<Text>& paths = {}) {
    app_ = std::make_unique<Application>();
    toolkit().SetFolderChooser(
        [this](std::string_view, std::string_view) { return chooserAnswer_; });
    app_->Open(paths);
  }
  // Closes the window as its close box would, and lets the program end.
  void Close() {
    toolkit().CloseMainWindow();
    app_.reset();
  }

  QtToolkit& toolkit() { return app_->toolkit(); }
  std::string pictures() const { return root_ + "/pictures"; }
  std::string output() const { return root_ + "/out"; }
  std::string runtimeFolder() const { return runtime_.folder() + "/"; }
  std::string workerFile() const { return runtimeFolder() + "Vashtorin"; }
  std::string settingsFile() const { return config_.settingsFile(); }

  // Names in the runtime folder that begin with prefix.
  std::vector<std::string> RuntimeFiles(const std::string& prefix) const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(runtime_.folder(), error)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    return names;
  }

  Text SettingsValue(std::string_view section, std::string_view key) const {
    return ReadIniValue(settingsFile(), section, key);
  }
  void WriteSettings(std::string_view bytes) const {
    std::filesystem::create_directories(std::filesystem::path(settingsFile()).parent_path());
    ASSERT_TRUE(
        WriteFile(settingsFile(),
                  std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
  }

  // count PNG pictures of noise, which keeps the encoder busy for a while.
  void MakePictures(int count, int width, int height) {
    std::mt19937 random(7);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) image.setPixel(x, y, random() | 0xFF000000u);
    }
    for (int i = 1; i <= count; ++i) {
      const std::string path = pictures() + "/" + std::to_string(1000 + i) + ".png";
      ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));
    }
  }

  // Chooses the picture folder and the save folder as the user would, and waits for
  // the listing.
  void ListPictures() {
    chooserAnswer_ = output();
    Click(names::kSaveFolderButton);
    chooserAnswer_ = pictures();
    Click(names::kPictureFolderButton);
    ASSERT_TRUE(PumpUntil([this] { return toolkit().IsEnabled(names::kStartButton); }));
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

  Text Status(int row) { return toolkit().GetCell(names::kFileList, row - 1, 2); }
  int RowCount() { return toolkit().RowCount(names::kFileList); }
  int Succeeded() {
    int count = 0;
    for (int row = 1; row <= RowCount(); ++row) count += worker::IsSuccessMessage(Status(row));
    return count;
  }
  // Rows whose job has begun but not ended.
  int InWork() {
    int count = 0;
    for (int row = 1; row <= RowCount(); ++row) count += Status(row) == ui::kStatusProcessing;
    return count;
  }

  ScopedRuntimeDir runtime_;
  ScopedConfigHome config_;
  std::string root_;
  Text chooserAnswer_;
  std::unique_ptr<Application> app_;
  std::function<void()> observe_;  // called between the event loop's turns
};

}  // namespace bj::ui::testing

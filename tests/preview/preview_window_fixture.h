// The real main window with the preview attached, in a runtime folder of this test
// process, plus the pictures and the user actions the preview tests need.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QSlider>
#include <QTest>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/file_list.h"
#include "engine/job_settings.h"
#include "imaging/convert/convert.h"
#include "imaging/draw/picture.h"
#include "imaging/draw/surface.h"
#include "main/preview/caption_key.h"
#include "main/preview/preview.h"
#include "main/preview/sample_photo.h"
#include "main/toolkit/main_window_names.h"
#include "main/toolkit/qt_text.h"
#include "main/ui/batch_state.h"
#include "main/ui/caption_drawing.h"
#include "main/ui/main_window.h"
#include "platform/file.h"
#include "platform/runtime_dir.h"
#include "platform/settings_path.h"
#include "tests/platform/scoped_runtime_dir.h"

namespace bj::preview::testing {

// Every test process gets its own runtime and configuration folders, before any test
// asks for them.
struct ProcessFolders {
  ProcessFolders() { ::setenv("XDG_CONFIG_HOME", run.base().c_str(), 1); }
  ScopedRuntimeDir run;
};
inline const ProcessFolders processFolders;

class PreviewWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = PrivateRuntimeDir().path;
    ASSERT_FALSE(folder_.empty());
    window_ = std::make_unique<ui::MainWindow>(batchState_);
    preview_ =
        std::make_unique<Preview>(toolkit(), settings_, files_, folder_,
                                  ReadCaptionKey(SettingsFilePath()), ui::DrawCaptionOnSurface);
    AttachPreviewHandlers(toolkit(), *preview_);
    window_->Open();
    QApplication::setActiveWindow(toolkit().MainForm());
    ASSERT_TRUE(QTest::qWaitForWindowActive(toolkit().MainForm()));
  }
  void TearDown() override {
    preview_.reset();
    window_.reset();
  }

  ui::QtToolkit& toolkit() { return window_->toolkit(); }
  QWidget* Widget(std::string_view name) { return toolkit().ControlWidget(name); }
  // What the last preview converted: the picture, or its redrawn BMP; none before the
  // first preview.
  std::optional<Bytes> Working() const {
    const auto converted = preview_->converted();
    if (converted.empty()) return std::nullopt;
    return Bytes(converted.begin(), converted.end());
  }
  // The size of the JPEG the last preview made.
  std::int32_t ResultWidth() const { return ResultSize().first; }
  std::int32_t ResultHeight() const { return ResultSize().second; }
  // Previews that reached their conversion since the last call.
  int Previews() {
    const std::uint64_t now = preview_->conversions();
    return static_cast<int>(now - std::exchange(counted_, now));
  }

  // What the user does.
  void Type(std::string_view box, const char* keys) {
    QTest::keyClicks(Widget(box), QString::fromLatin1(keys));
  }
  void Click(std::string_view button) { qobject_cast<QAbstractButton*>(Widget(button))->click(); }
  void Release(std::string_view control) { QTest::mouseClick(Widget(control), Qt::LeftButton); }
  void Choose(std::string_view menuItem) {
    toolkit().Menu(ui::names::kListMenu)->Item(menuItem)->trigger();
  }
  // A listed file, selected as the user would before opening the context menu.
  void ListAndSelect(const Text& path) {
    ListAndSelect(path, SysPath(path).value_or(std::string()));
  }
  // The same for a file whose name the list shows as path but the file system holds as
  // systemPath.
  void ListAndSelect(const Text& path, const std::string& systemPath) {
    listed_.push_back({path, systemPath});
    files_.Assign(listed_);
    const int row = toolkit().AppendRow("超级列表框1", "1");
    toolkit().SetCell("超级列表框1", row, 1, path);
    toolkit().SetCurrentRow("超级列表框1", row);
  }
  void SetResizing(bool resize, bool keepAspect, int maxWidth, int maxHeight) {
    if ((toolkit().GetChecked("选择框修改尺寸") == 1) != resize) Click("选择框修改尺寸");
    if ((toolkit().GetChecked("选择框保持宽高比例") == 1) != keepAspect)
      Click("选择框保持宽高比例");
    toolkit().SetText("编辑框最大宽度", IntToText(maxWidth));
    toolkit().SetText("编辑框最大高度", IntToText(maxHeight));
  }

  // Files made for a test, in a folder of their own.
  Text TestFile(std::string_view name) const { return folder_ + "fixtures-" + Text(name); }
  // An asymmetric picture: four quadrants in distinct colours.
  static QImage Quadrants(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const bool right = x >= width / 2;
        const bool bottom = y >= height / 2;
        image.setPixel(
            x, y, right ? (bottom ? 0xFF2040E0 : 0xFF20C040) : (bottom ? 0xFFF0E020 : 0xFFE02020));
      }
    }
    return image;
  }
  Text WritePng(std::string_view name, int width, int height) const {
    const Text path = TestFile(name);
    EXPECT_TRUE(Quadrants(width, height).save(ui::ToQString(path), "PNG"));
    return path;
  }
  Text WriteJpeg(std::string_view name, int width, int height) const {
    const Text bmp = TestFile(Text(name) + ".bmp");
    EXPECT_TRUE(Quadrants(width, height).save(ui::ToQString(bmp), "BMP"));
    const Text path = TestFile(name);
    EXPECT_EQ(imaging::ConvertToJpeg(bmp, path, false, 90, true, 0), imaging::kConvertOk);
    RemoveFile(bmp);
    return path;
  }
  // What the batch would write for this file at this quality, without any redraw.
  // What a batch would write with the window's photo choices as they stand.
  Bytes Converted(std::string_view source, int quality) {
    const Text target = TestFile("reference.jpg");
    const imaging::ConvertOptions choices{
        .keepMetadata = toolkit().GetChecked(ui::names::kKeepMetadataCheckBox) == 1,
        .keepLarger = toolkit().GetChecked(ui::names::kKeepLargerCheckBox) == 1};
    const std::int32_t code =
        imaging::ConvertToJpeg(source, target, false, quality, true, 0, choices);
    EXPECT_TRUE(code == imaging::kConvertOk || code == imaging::kConvertKeptOriginal) << code;
    Bytes bytes = ReadFile(target).value_or(Bytes());
    RemoveFile(target);
    return bytes;
  }
  Text SampleFile() const {
    const Text path = TestFile("sample.jpg");
    EXPECT_TRUE(WriteFile(path, SamplePhoto()));
    return path;
  }
  Bytes ConvertedSample(int quality) { return Converted(SampleFile(), quality); }
  Bytes Result() const { return preview_->result(); }
  std::pair<std::int32_t, std::int32_t> ResultSize() const {
    const Text file = TestFile("result.jpg");
    EXPECT_TRUE(WriteFile(file, Result()));
    const std::pair size{imaging::PictureWidth(file), imaging::PictureHeight(file)};
    RemoveFile(file);
    return size;
  }

  Text folder_;
  ui::BatchState batchState_;
  engine::JobSettingsStore settings_;
  engine::FileList files_;
  std::vector<engine::ListedFile> listed_;
  std::unique_ptr<ui::MainWindow> window_;
  std::unique_ptr<Preview> preview_;
  std::uint64_t counted_ = 0;
};

}  // namespace bj::preview::testing

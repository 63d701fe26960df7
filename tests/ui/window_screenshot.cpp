// Takes pictures of the whole program's windows on whatever display it is given (the
// screenshot script runs it under Xvfb), so every caption can be checked by eye. The
// program runs as its entry runs it, with a runtime folder, a configuration folder and
// pictures of its own, and real workers convert them. In order:
//   main-window.png           as it opens;
//   main-window-options.png   保留照片信息 ticked, 压缩后更大则保留原图 not;
//   main-window-progress.png  a batch paused mid-way: the progress bar, the remaining
//                             time beside it and the percentage in the title;
//   main-window-finished.png  the batch ended: the summary beside the bar, the start
//                             button's caption and the title's totals;
//   main-window-list.png      the converted list, a row selected, the jump-to-row group
//                             open;
//   main-window-preview.png   the preview group with a listed picture previewed;
//   zoom-window.png           查看图片 on a picture larger than the screen.
// No window manager draws a title bar there, so each picture has the window's title
// written in a strip above its contents. Not part of the test suite.
#include <stdlib.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QWindow>
#include <cstdio>
#include <filesystem>
#include <string>

#include "main/toolkit/main_window_names.h"
#include "main/toolkit/qt_text.h"
#include "main/ui/application.h"
#include "main/ui/window_batch.h"
#include "tests/imaging/picture_writers.h"
#include "tests/platform/scoped_runtime_dir.h"
#include "tests/ui/event_loop_pump.h"

namespace {

using namespace bj;
using namespace bj::ui;
using bj::testing::PumpUntil;

// The picture that 查看图片 opens: larger than the 1024x768 screen both ways.
constexpr int kLargeWidth = 1600;
constexpr int kLargeHeight = 1200;
constexpr std::string_view kLargeName = "风景01.jpg";
// Enough files that the batch is far from its end when the remaining time first shows
// (after a few files) and the pause takes hold.
constexpr int kPictureCount = 16;
constexpr int kTitleStripHeight = 26;

// A folder of the program's own under the temporary folder, removed at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bj-shot-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The file system's form of a program text.
std::filesystem::path SystemPath(const Text& path) {
  return std::filesystem::path(Utf8FromText(path).value_or(std::string()));
}

// One large picture of coloured blocks, then photographs' worth of fine detail saved at
// quality 100, which the conversion makes smaller.
void MakePictures(const Text& folder) {
  std::filesystem::create_directories(SystemPath(folder));
  picture_writers::WriteBytes(SystemPath(folder + "/" + Text(kLargeName)),
                              picture_writers::MakeJpeg(kLargeWidth, kLargeHeight));
  for (int i = 2; i <= kPictureCount; ++i) {
    const Text name = "风景" + Text(i < 10 ? "0" : "") + IntToText(i) + ".jpg";
    picture_writers::WriteBytes(SystemPath(folder + "/" + name),
                                picture_writers::MakeDetailedJpeg(1024, 768, 100));
  }
}

// The window as the display shows it: the screen's pixels under it (a window manager's
// frame too, where there is one), below a strip with the window's title.
bool Save(QWidget& window, const std::string& path) {
  QApplication::processEvents();
  window.repaint();
  const QPixmap shot = window.screen()->grabWindow(0).copy(window.frameGeometry());
  QImage picture(shot.width(), shot.height() + kTitleStripHeight, QImage::Format_RGB32);
  picture.fill(QColor(0xE4, 0xE4, 0xE4));
  QPainter painter(&picture);
  painter.setFont(QApplication::font());
  painter.drawText(QRect(8, 0, shot.width() - 16, kTitleStripHeight),
                   Qt::AlignVCenter | Qt::AlignLeft, window.windowTitle());
  painter.drawPixmap(0, kTitleStripHeight, shot);
  painter.end();
  const bool saved = picture.save(QString::fromStdString(path), "PNG");
  std::printf("%s: %s\n", path.c_str(), saved ? window.windowTitle().toUtf8().constData()
                                               : "could not be written");
  return saved;
}

bool Exposed(QWidget* window) {
  return window != nullptr && window->windowHandle() != nullptr &&
         window->windowHandle()->isExposed();
}

class Screenshots {
 public:
  // pictures and output: the picture folder and the save folder to choose (program
  // texts); out: where the pictures of the windows go.
  Screenshots(Application& app, Text pictures, Text output, std::string out)
      : app_(app),
        pictures_(std::move(pictures)),
        output_(std::move(output)),
        out_(std::move(out)) {}

  // Every picture in turn; false at the first state that does not come or picture that
  // is not written, with what went wrong on stderr.
  bool Run() {
    return Step("the window did not show", [&] { return Exposed(toolkit().MainForm()); }) &&
           SaveMain("main-window.png") && Options() && SaveMain("main-window-options.png") &&
           List() && Progress() && SaveMain("main-window-progress.png") && Finish() &&
           SaveMain("main-window-finished.png") && JumpGroup() &&
           SaveMain("main-window-list.png") && Preview() && SaveMain("main-window-preview.png") &&
           ZoomWindow() && Save(*toolkit().SecondForm(), out_ + "/zoom-window.png");
  }

 private:
  QtToolkit& toolkit() { return app_.toolkit(); }

  bool Step(const char* failure, const std::function<bool()>& done) {
    if (PumpUntil(done)) return true;
    std::fprintf(stderr, "ui_window_screenshot: %s\n", failure);
    return false;
  }
  bool SaveMain(const char* name) { return Save(*toolkit().MainForm(), out_ + "/" + name); }
  void Click(std::string_view button) {
    static_cast<QAbstractButton*>(toolkit().ControlWidget(button))->click();
  }
  void Choose(std::string_view item) { toolkit().Menu(names::kListMenu)->Item(item)->trigger(); }
  int Finished() {
    return static_cast<QProgressBar*>(toolkit().ControlWidget(names::kProgressBar))->value();
  }
  int RowsWith(const std::function<bool(const Text&)>& status) {
    int count = 0;
    for (int row = 0; row < toolkit().RowCount(names::kFileList); ++row) {
      count += status(toolkit().GetCell(names::kFileList, row, 2));
    }
    return count;
  }

  bool Options() {
    if (toolkit().GetChecked(names::kKeepMetadataCheckBox) == 0) {
      Click(names::kKeepMetadataCheckBox);
    }
    if (toolkit().GetChecked(names::kKeepLargerCheckBox) != 0) Click(names::kKeepLargerCheckBox);
    return Step("the check boxes did not take the clicks", [&] {
      return toolkit().GetChecked(names::kKeepMetadataCheckBox) == 1 &&
             toolkit().GetChecked(names::kKeepLargerCheckBox) == 0;
    });
  }

  // Chooses the save folder and the picture folder as the user would.
  bool List() {
    toolkit().SetFolderChooser([this](std::string_view, std::string_view) { return answer_; });
    answer_ = output_;
    Click(names::kSaveFolderButton);
    answer_ = pictures_;
    Click(names::kPictureFolderButton);
    return Step("the pictures were not listed", [&] {
      return toolkit().IsEnabled(names::kStartButton) &&
             toolkit().RowCount(names::kFileList) == kPictureCount;
    });
  }

  // Starts the batch on one thread and pauses it as soon as the remaining time shows:
  // from within the title's change that follows the estimate, while the file just
  // finished still holds the batch's one slot, so no further file starts.
  bool Progress() {
    toolkit().SetText(names::kThreadsBox, "1");
    bool paused = false;
    QWidget* form = toolkit().MainForm();
    const QMetaObject::Connection pauser =
        QObject::connect(form, &QWidget::windowTitleChanged, form, [&] {
          if (paused || toolkit().GetText(names::kProgressLabel).empty()) return;
          paused = true;
          Click(names::kPauseButton);
        });
    Click(names::kStartButton);
    const bool settled = Step("the batch did not pause", [&] { return paused; }) &&
                         Step("the paused batch did not settle", [&] {
                           return RowsWith([](const Text& s) { return s == kStatusProcessing; }) ==
                                      0 &&
                                  RowsWith([](const Text& s) { return !s.empty(); }) == Finished();
                         });
    QObject::disconnect(pauser);
    return settled;
  }

  bool Finish() {
    Click(names::kPauseButton);
    return Step("the batch did not end", [&] { return !app_.BatchRunning(); });
  }

  bool JumpGroup() {
    toolkit().SetCurrentRow(names::kFileList, 2);
    Choose(names::kMenuJumpToRow);
    return Step("the jump-to-row group did not open",
                [&] { return toolkit().IsVisible(names::kJumpGroup); });
  }

  bool Preview() {
    toolkit().SetVisible(names::kJumpGroup, false);
    toolkit().SetCurrentRow(names::kFileList, 0);
    Choose(names::kMenuPreview);
    return Step("the preview did not show", [&] {
      return toolkit().IsVisible(names::kPreviewGroup) &&
             !toolkit().GetText(names::kResultSizeLabel).empty();
    });
  }

  bool ZoomWindow() {
    for (int row = 0; row < toolkit().RowCount(names::kFileList); ++row) {
      if (toolkit().GetCell(names::kFileList, row, 1).ends_with(kLargeName)) {
        toolkit().SetCurrentRow(names::kFileList, row);
      }
    }
    Choose(names::kMenuViewPicture);
    return Step("the zoom window did not show", [&] { return Exposed(toolkit().SecondForm()); });
  }

  Application& app_;
  const Text pictures_;
  const Text output_;
  const std::string out_;
  Text answer_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: ui_window_screenshot <output folder>\n", stderr);
    return 2;
  }
  const ScopedRuntimeDir runtime;
  const ScopedConfigHome config;
  const ScratchFolder scratch;
  if (scratch.path().empty()) return 1;
  const Text pictures = scratch.path() + "/照片";
  const Text output = scratch.path() + "/压缩";
  MakePictures(pictures);
  std::filesystem::create_directories(SystemPath(output));

  QApplication qtApplication(argc, argv);
  int status = 1;
  {
    Application app;
    app.Open();
    if (Screenshots(app, pictures, output, argv[1]).Run()) status = 0;
    app.toolkit().CloseMainWindow();
  }
  return status;
}

// Takes pictures of the real main window on whatever display it is given (the
// screenshot script runs it under Xvfb): as it opens; with the list filled, a row
// selected and the jump-to-row group open; and with the preview group shown, so every
// caption can be checked by eye. Not part of the test suite.
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "main/ui/main_window.h"
#include "main/ui/main_window_names.h"

namespace {

bool Save(QWidget& window, const QString& path) {
  // The whole screen, so that the frame (if a window manager draws one) shows too.
  const QPixmap shot = window.screen()->grabWindow(0);
  const QRect frame = window.frameGeometry().adjusted(-8, -8, 8, 8);
  return shot.copy(frame).save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 4) {
    std::fputs("usage: ui_window_screenshot <opened.png> <list.png> <preview.png>\n", stderr);
    return 2;
  }
  using namespace bj;
  using namespace bj::ui;
  ui::BatchState batchState;
  MainWindow window(batchState);
  QtToolkit& toolkit = window.toolkit();
  toolkit.On(kMainWindow, Event::Created, [&] { toolkit.SetHeight(kMainWindow, 501); });
  window.Open();

  int status = 0;
  QTimer::singleShot(800, [&] {
    if (!Save(*toolkit.MainForm(), QString::fromLocal8Bit(argv[1]))) status = 1;
    toolkit.SetVisible(names::kListFillingLabel, false);
    for (int row = 1; row <= 30; ++row) {
      const int index = toolkit.AppendRow(names::kFileList, IntToText(row));
      toolkit.SetCell(names::kFileList, index, 1, "/home/用户/照片/风景" + IntToText(row) + ".jpg");
      toolkit.SetCell(names::kFileList, index, 2, "    处理成功！ 341 KB");
    }
    toolkit.SetText(names::kPictureFolderBox, "/home/用户/照片");
    toolkit.SetText(names::kSaveFolderBox, "/home/用户/压缩/");
    toolkit.SetEnabled(names::kStartButton, true);
    toolkit.SetCurrentRow(names::kFileList, 2);
    toolkit.SetVisible(names::kJumpGroup, true);
    toolkit.SetText(names::kJumpBox, "3");
  });
  QTimer::singleShot(1600, [&] {
    if (!Save(*toolkit.MainForm(), QString::fromLocal8Bit(argv[2]))) status = 1;
    toolkit.SetVisible(names::kJumpGroup, false);
    toolkit.SetText(names::kSourceSizeLabel, "479 KB");
    toolkit.SetText(names::kResultSizeLabel, "58 KB");
    toolkit.SetVisible(names::kPreviewGroup, true);
  });
  QTimer::singleShot(2400, [&] {
    if (!Save(*toolkit.MainForm(), QString::fromLocal8Bit(argv[3]))) status = 1;
    QApplication::quit();
  });
  QApplication::exec();
  return status;
}

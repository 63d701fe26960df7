#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <vector>

#include "main/toolkit/qt_text.h"
#include "main/ui/application.h"
#include "main/ui/start_up_warm_up.h"
#include "main/ui/termination_signals.h"

namespace {

// Qt aborts with a long message when it finds no display; say it plainly instead.
bool HasDisplay() {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
         !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The folder or files the program is opened with (Exec=batchjpeg %F), made absolute.
std::vector<bj::Text> OpenedPaths() {
  std::vector<bj::Text> paths;
  const QStringList arguments = QApplication::arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    paths.push_back(bj::ui::FromQString(QFileInfo(arguments[i]).absoluteFilePath()));
  }
  return paths;
}

}  // namespace

int main(int argc, char** argv) {
  // Answered without a display; any other argument is a folder or a file to list.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("batchjpeg %s\n", BATCHJPEG_VERSION);
    return 0;
  }
  if (!HasDisplay()) {
    std::fputs(
        "batchjpeg needs a graphical display, and none was found (DISPLAY and "
        "WAYLAND_DISPLAY are not set).\n",
        stderr);
    return 1;
  }
  bj::ui::StartUpWarmUp warmUp;
  QApplication qtApplication(argc, argv);
  warmUp.Finish();
  bj::ui::Application application;
  const bj::ui::TerminationSignals closeOnSignal(
      [&application] { application.toolkit().CloseMainWindow(); });
  application.Open(OpenedPaths());
  QApplication::exec();
  return 0;
}

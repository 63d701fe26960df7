#include <QApplication>
#include <cstdio>

#include "main/ui/main_window.h"

namespace {

// Qt aborts with a long message when it finds no display; say it plainly instead.
bool HasDisplay() {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
         !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
  if (!HasDisplay()) {
    std::fputs("batchjpeg needs a graphical display, and none was found (DISPLAY and "
               "WAYLAND_DISPLAY are not set).\n",
               stderr);
    return 1;
  }
  QApplication application(argc, argv);
  bj::ui::MainWindow window;
  window.Open();
  return QApplication::exec();
}

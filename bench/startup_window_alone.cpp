// The start-up benchmark's second reference: batchjpeg's main window, built and opened
// at its opening height as the program does, with nothing of the program behind it (no
// settings, runtime folder, endpoint, worker file or preview). Set between the program
// and an empty window, it tells what the window's content costs apart from what the
// program's own start adds.
#include <QApplication>

#include "main/ui/application.h"
#include "main/ui/batch_state.h"
#include "main/ui/main_window.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  bj::ui::BatchState batchState;
  bj::ui::MainWindow window(batchState);
  bj::ui::QtToolkit& toolkit = window.toolkit();
  toolkit.On(bj::ui::kMainWindow, bj::ui::Event::Created,
             [&toolkit] { toolkit.SetHeight(bj::ui::kMainWindow, bj::ui::kOpenWindowHeight); });
  window.Open();
  return QApplication::exec();
}

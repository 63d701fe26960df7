// The start-up benchmark's baseline: all that a Qt Widgets program does to show an
// empty window of the given size.
//
// usage: startup_baseline <width> <height>
#include <QApplication>
#include <QWidget>
#include <cstdlib>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  if (argc > 2) window.resize(std::atoi(argv[1]), std::atoi(argv[2]));
  window.show();
  return QApplication::exec();
}

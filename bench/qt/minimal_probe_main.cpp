// The yardstick for the start-up benchmark: a minimal Qt program that shows one empty window.

#include <QApplication>
#include <QWidget>

#include "shown_reporter.h"

int main(int /*argc*/, char** argv) {
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  QWidget window;
  window.resize(715, 490);
  sorvel::bench::ShownReporter reporter(window, 500);
  window.show();
  QApplication::exec();
  return 0;
}

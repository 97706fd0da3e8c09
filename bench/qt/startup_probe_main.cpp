// The program's own start-up, as in src/qt/main.cpp, with a reporter that tells the
// start-up benchmark when the main window has been shown and idles before quitting.

#include <QApplication>

#include "qt/main_window.h"
#include "shown_reporter.h"

int main(int /*argc*/, char** argv) {
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  QGuiApplication::setDesktopFileName(QStringLiteral("sorvel"));
  {
    sorvel::qt::MainWindow window;
    sorvel::bench::ShownReporter reporter(window, 500);
    window.show();
    QApplication::exec();
  }
  return 0;
}

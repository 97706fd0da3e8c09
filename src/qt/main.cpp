// Sorvel: rewording a Chinese passage four ways by round-trip machine translation.
// `sorvel FILE` opens FILE (.docx or .txt) as a chapter; it ends with exit code 0.

#include <QApplication>
#include <QFile>

#include "qt/main_window.h"
#include "qt/termination_signals.h"

int main(int argc, char** argv) {
  int qtArgc = 1;  // only the program's name reaches Qt
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  QGuiApplication::setDesktopFileName(QStringLiteral("sorvel"));
  {
    sorvel::qt::MainWindow window;
    // SIGTERM, SIGINT, SIGHUP: the use is saved first, then the program ends as after a close.
    const sorvel::qt::TerminationSignals endSignals;
    QObject::connect(&endSignals, &sorvel::qt::TerminationSignals::received, &window, [&window] {
      window.Presenter().SessionEnding();
      QCoreApplication::quit();
    });
    window.show();
    // The desktop's "open with" passes the file; Qt sees only the program's name.
    if (argc > 1)
      window.OpenDocumentFile(QFile::decodeName(argv[1]));
    QApplication::exec();
  }  // the window stops every job and waits for its workers before anything is released
  return 0;
}

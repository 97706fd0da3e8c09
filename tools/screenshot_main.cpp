// Renders the real main window, offscreen, with a sample passage in the source box and
// four sample rewordings in the result boxes, into a PNG for the README and the user guide;
// with a second file, the settings window as it first opens too (for the user guide).
// Usage: sorvel_screenshot <main.png> [settings.png]   (scripts/screenshot.sh runs it)

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "config/config_location.h"
#include "qt/main_window.h"
#include "qt/settings_window.h"
#include "screenshot_texts.h"
#include "text/encoding.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s <main.png> [settings.png]\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);

  // An empty settings folder, so no stored title or credentials show up in the picture.
  QTemporaryDir folder;
  if (!folder.isValid())
    return 1;
  sorvel::config::SetProgramFolderForTesting(folder.path().toStdString());

  sorvel::qt::MainWindow window;
  window.show();
  window.SetBoxText(1, sorvel::text::Utf8ToUtf16(sorvel::tools::kPassage));
  for (int i = 0; i < 4; ++i)
    window.SetBoxText(i + 2, sorvel::text::Utf8ToUtf16(sorvel::tools::kResults[i]));
  window.setFocus();  // no blinking caret or focus frame in the picture
  QApplication::processEvents();

  bool saved = window.grab().save(QString::fromLocal8Bit(argv[1]), "PNG");
  if (saved && argc == 3) {
    // Shown without its modal loop, so that it can be grabbed; nothing is saved from it.
    sorvel::qt::SettingsWindow settings(window.Presenter(), &window,
                                        sorvel::app::SettingsReason::kAsked);
    settings.show();
    QApplication::processEvents();
    saved = settings.grab().save(QString::fromLocal8Bit(argv[2]), "PNG");
  }
  sorvel::config::SetProgramFolderForTesting({});
  if (!saved) {
    std::fprintf(stderr, "cannot write the pictures\n");
    return 1;
  }
  return 0;
}

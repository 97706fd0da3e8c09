// Renders the real main window, offscreen, with a sample passage in the source box and
// four sample rewordings in the result boxes, into a PNG for the README.
// With a second file name, the 历史 list over a few kept presses goes there.
// Usage: sorvel_screenshot <output.png> [history.png]   (scripts/screenshot.sh runs it)

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "config/config_location.h"
#include "qt/history_window.h"
#include "qt/main_window.h"
#include "screenshot_texts.h"
#include "store/local_store.h"
#include "text/encoding.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s <output.png> [history.png]\n", argv[0]);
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

  const QPixmap shot = window.grab();
  bool saved = shot.save(QString::fromLocal8Bit(argv[1]), "PNG");
  if (argc == 3) {
    // A few presses of the sample passage and its paragraphs, an hour apart.
    if (sorvel::store::LocalStore* store = window.Presenter().Store()) {
      const std::string passage = sorvel::tools::kPassage;
      const std::int64_t now = 1797163200;  // 2026-12-13 20:00 in Beijing
      for (int k = 0; k < 4; ++k) {
        sorvel::store::PressRecord press;
        press.time = now - (3 - k) * 3600;
        // The passage from its (3 - k)-th comma on: a different first line for each.
        std::size_t from = 0;
        for (int c = 0; c < 3 - k && from != std::string::npos; ++c) {
          from = passage.find("，", from);
          if (from != std::string::npos)
            from += std::string("，").size();
        }
        press.source = from == std::string::npos ? passage : passage.substr(from);
        for (int v = 0; v < 4; ++v)
          press.versions[static_cast<std::size_t>(v)] = sorvel::tools::kResults[v];
        press.shares = {31, 28, 24, 26, 12 + k};
        store->AddPress(press);
      }
    }
    sorvel::qt::HistoryWindow list(window.Presenter(), &window);
    list.show();
    QApplication::processEvents();
    saved = list.grab().save(QString::fromLocal8Bit(argv[2]), "PNG") && saved;
  }
  sorvel::config::SetProgramFolderForTesting({});
  if (!saved) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

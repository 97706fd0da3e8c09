// Renders the real main window, offscreen, with a sample passage in the source box and
// four sample rewordings in the result boxes, and the settings window with sample settings,
// and the 历史 list over a few kept presses, and a chapter open with its progress bar, into
// PNGs for the README.
// Usage: sorvel_screenshot <main.png> [<settings.png> [<history.png> [<chapter.png>]]]
// (scripts/screenshot.sh runs it)

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "app/settings_form.h"
#include "config/config.h"
#include "config/config_location.h"
#include "qt/history_window.h"
#include "qt/main_window.h"
#include "qt/settings_window.h"
#include "screenshot_texts.h"
#include "store/local_store.h"
#include "text/encoding.h"
#include "text/kept_items.h"

namespace {

// A save in the picture's settings window would go nowhere.
class NoTarget final : public sorvel::app::SettingsTarget {
 public:
  void ApplySettings(const sorvel::config::Settings&) override {}
  void ApplySecondService(const sorvel::services::SecondServiceChoice&) override {}
};

bool Save(QWidget& window, const char* file) {
  if (window.grab().save(QString::fromLocal8Bit(file), "PNG"))
    return true;
  std::fprintf(stderr, "cannot write %s\n", file);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 5) {
    std::fprintf(stderr, "usage: %s <main.png> [<settings.png> [<history.png> [<chapter.png>]]]\n",
                 argv[0]);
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

  bool saved = Save(window, argv[1]);
  if (argc >= 3) {
    // The settings window as it opens over settings a student has saved.
    saved = sorvel::config::SaveConfig(sorvel::tools::kSampleTitle, sorvel::tools::kSampleAppId,
                                       sorvel::tools::kSampleKey) &&
            sorvel::config::SaveKeepRules(
                {true, sorvel::text::SplitKeepTerms(sorvel::tools::kSampleKeepTerms)}) &&
            saved;
    NoTarget target;
    sorvel::qt::SettingsWindow settings(target, &window);
    settings.show();
    settings.setFocus();
    QApplication::processEvents();
    saved = Save(settings, argv[2]) && saved;
  }
  if (argc >= 4) {
    // A few presses of the sample passage, an hour apart, each from a later comma on.
    if (sorvel::store::LocalStore* store = window.Presenter().Store()) {
      for (const sorvel::store::PressRecord& press : sorvel::tools::SamplePresses())
        store->AddPress(press);
    }
    sorvel::qt::HistoryWindow list(window.Presenter(), &window);
    list.show();
    QApplication::processEvents();
    saved = Save(list, argv[3]) && saved;
  }
  if (argc == 5) {
    // A chapter open half-way: the sample passage's sentences as its paragraphs, the progress
    // bar and its line as a press shows them.
    const QString chapter = QDir(folder.path()).filePath(QStringLiteral("第二章 研究方法.txt"));
    QFile file(chapter);
    if (file.open(QIODevice::WriteOnly)) {
      std::string text = sorvel::tools::kPassage;
      for (std::size_t at = text.find("。"); at != std::string::npos;
           at = text.find("。", at + 5)) {
        text.insert(at + std::string("。").size(), "\n");
        at += 1;
      }
      file.write(text.c_str());
      file.close();
    }
    window.OpenDocumentFile(chapter);
    for (int i = 0; i < 4; ++i)
      window.SetBoxText(i + 2, sorvel::text::Utf8ToUtf16(sorvel::tools::kResults[i]));
    window.SetProgress(1, 2);
    window.SetControlText("进度标签", u"已完成 1/2 段，约剩 6 秒");
    window.setFocus();
    QApplication::processEvents();
    saved = Save(window, argv[4]) && saved;
  }
  sorvel::config::SetProgramFolderForTesting({});
  return saved ? 0 : 1;
}

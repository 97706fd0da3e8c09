#pragma once
// The settings window: the title appended to the main window's caption, and the Baidu
// APPID and key. Modal over the main window; Esc and the close box save nothing.

#include <QDialog>

#include "engine/credentials.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace sorvel::ui {

// The Baidu Translate developer platform's product page, where an APPID and key are applied for.
inline constexpr char kProductPageUrl[] = "https://fanyi-api.baidu.com/api/trans/product/index";

// Why the window opens: asked for through 参数设置, or because 修改 found no APPID and key,
// which the window then says in a line above the fields.
enum class SettingsReason { kAsked, kCredentialsMissing };

class SettingsWindow : public QDialog {
  Q_OBJECT

 public:
  // A save puts the credentials into `credentials` at once and sets the caption of
  // `mainWindow` (also the dialog's parent).
  SettingsWindow(engine::CredentialStore& credentials, QWidget* mainWindow,
                 SettingsReason reason = SettingsReason::kAsked);

  // 保存设置: stores the three settings, puts them in force and closes the window.
  void Save();

 private:
  void BuildLayout(int top);

  engine::CredentialStore& credentials_;
  QWidget* mainWindow_;
  QLineEdit* titleEdit_ = nullptr;
  QLineEdit* appIdEdit_ = nullptr;
  QLineEdit* keyEdit_ = nullptr;
};

}  // namespace sorvel::ui

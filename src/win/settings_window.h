#pragma once
// The settings window: the title appended to the main window's caption, and the Baidu APPID
// and key. Modal over the main window; Esc and the close box save nothing.

#include <windows.h>

#include <memory>

#include "engine/credentials.h"
#include "win/settings_layout.h"

namespace sorvel::win {

class WindowFonts;

// The Baidu Translate developer platform's product page, where an APPID and key are applied for.
inline constexpr wchar_t kProductPageUrl[] = L"https://fanyi-api.baidu.com/api/trans/product/index";
inline constexpr wchar_t kSettingsCaption[] = L"设置参数";

class SettingsWindow {
 public:
  // Builds the window filled from Config.ini, shows it over `owner` (disabled meanwhile) and
  // returns when it has closed. A save puts the credentials into `credentials` at once and
  // sets `owner`'s caption. With kCredentialsMissing a line at the top says why it opened.
  static void Open(HWND owner, engine::CredentialStore& credentials,
                   SettingsReason reason = SettingsReason::kAsked);

  ~SettingsWindow();
  SettingsWindow(const SettingsWindow&) = delete;
  SettingsWindow& operator=(const SettingsWindow&) = delete;

 private:
  SettingsWindow(HWND owner, engine::CredentialStore& credentials, SettingsReason reason);

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // 保存设置: stores the three settings, puts them in force and closes the window.
  void Save();
  void Close();

  HWND window_ = nullptr;
  HWND owner_;
  engine::CredentialStore& credentials_;
  std::span<const ControlEntry> layout_;
  std::unique_ptr<WindowFonts> fonts_;
};

}  // namespace sorvel::win

#pragma once
// The settings window drawn with Win32: the controls of the settings table, forwarding its
// messages to the settings form (app/settings_form.h). Modal over the main window; Esc and
// the close box save nothing.

#include <windows.h>

#include <memory>

#include "app/control_table.h"
#include "app/settings_form.h"

namespace sorvel::win {

class WindowFonts;

class SettingsWindow final : public app::SettingsView {
 public:
  // Builds the window filled from Config.ini, shows it over `owner` (disabled meanwhile) and
  // returns when it has closed. A save puts the settings into force through `target`. With
  // kCredentialsMissing a line at the top says why it opened.
  static void Open(HWND owner, app::SettingsTarget& target,
                   app::SettingsReason reason = app::SettingsReason::kAsked);

  ~SettingsWindow() override;
  SettingsWindow(const SettingsWindow&) = delete;
  SettingsWindow& operator=(const SettingsWindow&) = delete;

  // app::SettingsView
  std::u16string FieldText(std::string_view name) const override;
  void SetFieldText(std::string_view name, std::u16string_view text) override;
  int Choice(std::string_view name) const override;
  void SetChoice(std::string_view name, int item) override;
  bool Checked(std::string_view name) const override;
  void SetChecked(std::string_view name, bool checked) override;
  void ShowSecret(std::string_view field, bool shown) override;
  void ShowWarning(std::u16string_view message) override;
  void ShowInformation(std::u16string_view message) override;
  bool AskYesNo(std::u16string_view question) override;
  void OpenUrl(std::string_view url) override;
  void Close() override;

 private:
  SettingsWindow(HWND owner, app::SettingsTarget& target, app::SettingsReason reason);

  template <typename W>
  friend LRESULT CALLBACK ObjectWindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  HWND Control(std::string_view name) const;

  HWND window_ = nullptr;
  HWND owner_;
  app::ControlTable table_;
  std::unique_ptr<WindowFonts> fonts_;
  app::SettingsForm form_;
};

}  // namespace sorvel::win

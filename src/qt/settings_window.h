#pragma once
// The settings window drawn with Qt: the controls of the settings table, forwarding its
// events to the settings form (app/settings_form.h). Modal over the main window; Esc and the
// close box save nothing.

#include <QDialog>
#include <memory>

#include "app/control_table.h"
#include "app/settings_form.h"

namespace sorvel::qt {

class ControlBuilder;

class SettingsWindow final : public QDialog, public app::SettingsView {
  Q_OBJECT

 public:
  // Filled from Config.ini. A save puts the settings into force through `target`.
  SettingsWindow(app::SettingsTarget& target, QWidget* mainWindow,
                 app::SettingsReason reason = app::SettingsReason::kAsked);
  ~SettingsWindow() override;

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
  void CloseUnsaved() override;

 private:
  std::unique_ptr<ControlBuilder> controls_;
  app::SettingsForm form_;
};

}  // namespace sorvel::qt

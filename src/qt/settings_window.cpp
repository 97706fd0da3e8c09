/*
 * Shows the settings form as a fixed-size modal dialog whose controls come from the table for the
 * given reason. The form presenter held in form_ reads and writes those controls by layout name.
 * The constructor builds the controls and connects every settings button and reveal toggle to the
 * form. It calls Load() last, so the form fills in controls that already exist. Each accessor asks
 * for the control type it expects. A name without such a control reads as empty text, item 0 or
 * unchecked.
 */
#include "qt/settings_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <algorithm>
#include <string>

#include "app/button_commands.h"
#include "app/url_opener.h"
#include "app/window_texts.h"
#include "qt/control_builder.h"
#include "qt/fonts.h"
#include "qt/message_boxes.h"
#include "qt/qt_text.h"
#include "qt/window_frame.h"

namespace sorvel::qt {

SettingsWindow::SettingsWindow(app::SettingsTarget& target, QWidget* mainWindow,
                               app::SettingsReason reason)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      form_(*this, target) {
  setWindowTitle(FromUtf8(app::kSettingsCaption));
  setModal(true);
  setFont(GuiFont());
  controls_ = std::make_unique<ControlBuilder>(*this, app::SettingsControls(reason));
  const app::LayoutSize outer = app::SettingsOuterSize(reason);
  FixAndCentre(*this, QSize(outer.width, outer.height));

  for (const app::SettingsButton& button : app::SettingsButtons()) {
    connect(controls_->Get<QPushButton>(button.name), &QPushButton::clicked, this,
            [this, name = button.name] { form_.ButtonClicked(name); });
  }
  // The same reason selects the same table, so each reveal toggle found here was built above.
  for (const app::ControlEntry& control : app::SettingsControls(reason)) {
    if (control.kind != app::ControlKind::kRevealToggle)
      continue;
    // Copied into a std::string so the connection keeps its own name.
    const std::string name = control.name;
    connect(controls_->Get<QCheckBox>(name), &QCheckBox::toggled, this,
            [this, name] { form_.RevealToggled(name); });
  }
  form_.Load();
}

SettingsWindow::~SettingsWindow() = default;

std::u16string SettingsWindow::FieldText(std::string_view name) const {
  const auto* field = controls_->Get<QLineEdit>(name);
  return field != nullptr ? ToUtf16(field->text()) : std::u16string();
}

// Writes a line edit, or else a label of that name; any other control is left as it is.
void SettingsWindow::SetFieldText(std::string_view name, std::u16string_view text) {
  if (auto* field = controls_->Get<QLineEdit>(name))
    field->setText(ToQString(text));
  else if (auto* label = controls_->Get<QLabel>(name))
    label->setText(ToQString(text));
}

int SettingsWindow::Choice(std::string_view name) const {
  const auto* choice = controls_->Get<QComboBox>(name);
  // currentIndex is -1 for an empty combo box or one with nothing chosen. The max turns that into
  // 0, as a missing control does.
  return choice != nullptr ? std::max(0, choice->currentIndex()) : 0;
}

void SettingsWindow::SetChoice(std::string_view name, int item) {
  if (auto* choice = controls_->Get<QComboBox>(name))
    choice->setCurrentIndex(item);
}

bool SettingsWindow::Checked(std::string_view name) const {
  const auto* box = controls_->Get<QCheckBox>(name);
  return box != nullptr && box->isChecked();
}

void SettingsWindow::SetChecked(std::string_view name, bool checked) {
  if (auto* box = controls_->Get<QCheckBox>(name))
    box->setChecked(checked);
}

// A shown secret is plain text; a hidden one is masked as a password, as the secret field starts.
void SettingsWindow::ShowSecret(std::string_view field, bool shown) {
  if (auto* edit = controls_->Get<QLineEdit>(field))
    edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
}

void SettingsWindow::ShowWarning(std::u16string_view message) {
  // Warnings and information carry the settings caption as their title.
  ShowMessageBox(this, QMessageBox::Warning, windowTitle(), ToQString(message));
}

void SettingsWindow::ShowInformation(std::u16string_view message) {
  ShowMessageBox(this, QMessageBox::Information, windowTitle(), ToQString(message));
}

bool SettingsWindow::AskYesNo(std::u16string_view question) {
  // Qualified with qt:: because the member AskYesNo hides the free function of that name.
  return qt::AskYesNo(this, windowTitle(), ToQString(question));
}

void SettingsWindow::OpenUrl(std::string_view url) {
  app::OpenUrl(
      url, [](std::string_view address) { QDesktopServices::openUrl(QUrl(FromUtf8(address))); });
}

void SettingsWindow::Close() {
  // accept() ends exec() as accepted; CloseUnsaved ends it as rejected.
  accept();
}

void SettingsWindow::CloseUnsaved() {
  reject();  // as Esc
}

}  // namespace sorvel::qt

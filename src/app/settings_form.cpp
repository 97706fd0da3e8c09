#include "app/settings_form.h"

#include <exception>
#include <memory>
#include <new>

#include "accounts/usage_ledger.h"
#include "app/baidu_account_rows.h"
#include "app/button_commands.h"
#include "app/control_names.h"
#include "app/control_table.h"
#include "app/keep_rows.h"
#include "app/privacy_rows.h"
#include "app/second_service_rows.h"
#include "app/window_texts.h"
#include "config/save_notice.h"
#include "config/settings_save.h"
#include "config/usage_file.h"
#include "text/byte_text.h"
#include "text/encoding.h"

namespace sorvel::app {
namespace {

std::u16string Utf16(std::string_view utf8) {
  return text::Utf8ToUtf16(utf8);
}

}  // namespace

config::StoredUsage SettingsTarget::MonthlyUse() {
  // Read as this month's: use of another month counts as none.
  accounts::UsageLedger ledger(std::make_shared<config::UsageFile>());
  return ledger.Current();
}

void SettingsForm::Load() {
  const config::Settings stored = config::LoadConfig();
  view_.SetFieldText(settings_controls::kTitleField, Utf16(stored.title));
  view_.SetFieldText(settings_controls::kAppIdField, Utf16(stored.appId));
  view_.SetFieldText(settings_controls::kAppKeyField, Utf16(stored.appKey));
  LoadBaiduAccountRows(view_, target_);
  LoadSecondServiceRows(view_);
  LoadKeepRows(view_);
  LoadPrivacyRows(view_);
  // Secrets open hidden: someone may be looking over the user's shoulder.
  const ControlTable controls = SettingsControls();
  for (const ControlEntry& control : controls) {
    if (const ControlEntry* field = RevealedField(controls, control)) {
      view_.SetChecked(control.name, false);
      view_.ShowSecret(field->name, false);
    }
  }
}

void SettingsForm::RevealToggled(std::string_view toggle) {
  const ControlTable controls = SettingsControls();
  if (const ControlEntry* control = FindControl(controls, toggle)) {
    if (const ControlEntry* field = RevealedField(controls, *control))
      view_.ShowSecret(field->name, view_.Checked(toggle));
  }
}

std::string SettingsForm::Field(std::string_view name) const {
  return text::Utf16ToUtf8(view_.FieldText(name));
}

void SettingsForm::SaveClicked() {
  std::string notice;
  try {
    config::Settings settings;
    settings.title = Field(settings_controls::kTitleField);
    // White space is never part of a credential, and a pasted one often carries some.
    settings.appId = text::TrimWhiteSpace(Field(settings_controls::kAppIdField));
    settings.appKey = text::TrimWhiteSpace(Field(settings_controls::kAppKeyField));

    const config::BaiduAccountSettings account = ReadBaiduAccountRows(view_);
    const services::SecondServiceChoice choice = ReadSecondServiceRows(view_);
    const bool useTencent = choice.service == services::SecondService::kTencent;

    const text::KeepRules keep = ReadKeepRows(view_);
    const bool history = ReadPrivacyRows(view_);

    // One replacement of Config.ini for the whole window.
    const config::SaveResult saved =
        config::SaveWindowSettings({settings,
                                    account,
                                    {useTencent, choice.tencent.secretId, choice.tencent.secretKey},
                                    keep,
                                    history});
    // In force whether or not they reached the file.
    target_.ApplySettings(settings);     // the next request of any worker uses these
    target_.ApplyBaiduAccount(account);  // the next leg uses these, and the pacer at once
    target_.ApplySecondService(choice);  // the next job started uses these
    target_.ApplyKeepRules(keep);        // the next press keeps what the rows say
    target_.ApplyHistoryKept(history);   // the next press is kept, or not
    if (!saved)
      notice = config::SaveFailureNotice(saved);
  } catch (const std::bad_alloc&) {
    view_.ShowWarning(Utf16(SaveErrorNotice("内存不足")));
    return;
  } catch (const std::exception& error) {
    view_.ShowWarning(Utf16(SaveErrorNotice(error.what())));
    return;
  } catch (...) {
    view_.ShowWarning(Utf16(SaveErrorNotice("未知错误")));
    return;
  }
  if (!notice.empty())
    view_.ShowWarning(Utf16(notice));
  view_.Close();
}

void SettingsForm::ApplyClicked() {
  view_.OpenUrl(kProductPageUrl);
}

void SettingsForm::ButtonClicked(std::string_view name) {
  const std::optional<SettingsCommand> command = SettingsCommandOf(name);
  if (!command) {
    RevealToggled(name);  // a 显示 box shows or hides its secret; anything else does nothing
    return;
  }
  switch (*command) {
    case SettingsCommand::kApply:
      ApplyClicked();
      break;
    case SettingsCommand::kSave:
      SaveClicked();
      break;
    case SettingsCommand::kTencentKeys:
      TencentKeysClicked();
      break;
    case SettingsCommand::kCancel:
      CancelClicked();
      break;
    case SettingsCommand::kClearHistory:
      ClearHistoryClicked();
      break;
  }
}

void SettingsForm::TencentKeysClicked() {
  view_.OpenUrl(kTencentKeysPageUrl);
}

void SettingsForm::CancelClicked() {
  view_.CloseUnsaved();
}

void SettingsForm::ClearHistoryClicked() {
  ClearKeptHistory(view_, target_);
}

}  // namespace sorvel::app

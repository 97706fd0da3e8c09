#include "app/settings_form.h"

#include <exception>
#include <new>

#include "accounts/usage_ledger.h"
#include "app/baidu_account_rows.h"
#include "app/keep_rows.h"
#include "app/second_service_rows.h"
#include "app/window_texts.h"
#include "config/save_notice.h"
#include "text/byte_text.h"
#include "text/encoding.h"

namespace sorvel::app {
namespace {

std::u16string Utf16(std::string_view utf8) {
  return text::Utf8ToUtf16(utf8);
}

}  // namespace

config::StoredUsage SettingsTarget::MonthlyUse() {
  const config::StoredUsage stored = config::LoadUsage();
  engine::UsageLedger ledger({stored.month, stored.baidu, stored.tencent});
  const engine::MonthlyUse use = ledger.Current();
  return {use.month, use.baidu, use.tencent};
}

void SettingsForm::Load() {
  const config::Settings stored = config::LoadConfig();
  view_.SetFieldText("编辑框3", Utf16(stored.title));
  view_.SetFieldText("编辑框1", Utf16(stored.appId));
  view_.SetFieldText("编辑框2", Utf16(stored.appKey));
  LoadBaiduAccountRows(view_, target_);
  LoadSecondServiceRows(view_);
  LoadKeepRows(view_);
}

std::string SettingsForm::Field(std::string_view name) const {
  return text::Utf16ToUtf8(view_.FieldText(name));
}

void SettingsForm::SaveClicked() {
  std::string notice;
  try {
    config::Settings settings;
    settings.title = Field("编辑框3");
    // White space is never part of a credential, and a pasted one often carries some.
    settings.appId = text::TrimWhiteSpace(Field("编辑框1"));
    settings.appKey = text::TrimWhiteSpace(Field("编辑框2"));

    const config::SaveResult saved =
        config::SaveConfig(settings.title, settings.appId, settings.appKey);
    target_.ApplySettings(settings);  // the next request of any worker uses these
    if (!saved)
      notice = config::SaveFailureNotice(saved);
    SaveBaiduAccountRows(view_, target_, notice);
    SaveSecondServiceRows(view_, target_, notice);
    SaveKeepRows(view_, target_, notice);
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

void SettingsForm::TencentKeysClicked() {
  view_.OpenUrl(kTencentKeysPageUrl);
}

}  // namespace sorvel::app

#include "app/baidu_account_rows.h"

#include "accounts/baidu_edition.h"
#include "accounts/usage_texts.h"
#include "app/control_names.h"
#include "text/encoding.h"

namespace sorvel::app {
namespace {

constexpr int kEditionCount = 3;

}  // namespace

void LoadBaiduAccountRows(SettingsView& view, SettingsTarget& target) {
  const config::BaiduAccountSettings account = config::LoadBaiduAccount();
  view.SetChoice(settings_controls::kEditionChoice, static_cast<int>(account.edition));
  view.SetChecked(settings_controls::kBeyondFreeBox, account.beyondFree);
  const config::StoredUsage use = target.MonthlyUse();
  const std::uint64_t baiduFree = accounts::LimitsOf(account.edition).freeCharactersMonth;
  const std::uint64_t tencentFree = accounts::kTencentFreeCharactersMonth;
  // A figure Config.ini holds but that cannot be read counts as the whole free amount.
  view.SetFieldText(
      settings_controls::kBaiduUseLine,
      text::Utf8ToUtf16(use.baiduUnreadable ? accounts::UnreadableUseLine(baiduFree)
                                            : accounts::MonthlyUseLine(use.baidu, baiduFree)));
  view.SetFieldText(
      settings_controls::kTencentUseLine,
      text::Utf8ToUtf16("腾讯云" + (use.tencentUnreadable
                                        ? accounts::UnreadableUseLine(tencentFree)
                                        : accounts::MonthlyUseLine(use.tencent, tencentFree))));
}

config::BaiduAccountSettings ReadBaiduAccountRows(const SettingsView& view) {
  config::BaiduAccountSettings account;
  const int choice = view.Choice(settings_controls::kEditionChoice);
  if (choice > 0 && choice < kEditionCount)
    account.edition = static_cast<accounts::BaiduEdition>(choice);
  account.beyondFree = view.Checked(settings_controls::kBeyondFreeBox);
  return account;
}

}  // namespace sorvel::app

#pragma once
// What the settings window does, whatever it is drawn with: it shows the settings stored in
// Config.ini each time it opens, saves them, puts them into force at once and closes; 一键申请
// opens the page where an APPID and key are applied for. The Qt and the Win32 window build
// their controls from SettingsControls() and forward their events here.

#include <string>
#include <string_view>

#include "config/baidu_account_config.h"
#include "config/config.h"
#include "services/common/second_service.h"
#include "text/kept_items.h"

namespace sorvel::app {

// Where saved settings go into force: the credentials the next request uses, the caption.
class SettingsTarget {
 public:
  virtual ~SettingsTarget() = default;
  virtual void ApplySettings(const config::Settings& settings) = 0;
  // The service beside Baidu and the Tencent keys: the next job started uses them.
  virtual void ApplySecondService(const services::SecondServiceChoice& choice) = 0;
  // The Baidu account's edition and free-amount setting, just saved.
  virtual void ApplyBaiduAccount(const config::BaiduAccountSettings& /*account*/) {}
  // What must come back from the round trips as typed: the next press keeps it.
  virtual void ApplyKeepRules(const text::KeepRules& /*rules*/) {}
  // Whether presses and translations are kept from now on ([Options] History, just saved).
  virtual void ApplyHistoryKept(bool /*keep*/) {}
  // 清空历史: every kept press and translation removed at once; false when they could not be.
  virtual bool ClearHistory() { return false; }
  // This month's use of the services, read afresh from Config.ini (other copies of the
  // program count there too) with what this copy has not saved yet; by default what
  // Config.ini holds for this month (Beijing time).
  virtual config::StoredUsage MonthlyUse();
};

// What the form asks of a window toolkit. Texts cross it in UTF-16; controls are named by their
// layout names (编辑框1 APPID, 编辑框2 key, 编辑框3 title, 编辑框4 and 编辑框5 the Tencent keys).
class SettingsView {
 public:
  virtual ~SettingsView() = default;
  // A field's text; SetFieldText also sets a label's.
  virtual std::u16string FieldText(std::string_view name) const = 0;
  virtual void SetFieldText(std::string_view name, std::u16string_view text) = 0;
  // The chosen item of a drop-down list (0 for the first), and whether a box is ticked.
  virtual int Choice(std::string_view name) const = 0;
  virtual void SetChoice(std::string_view name, int item) = 0;
  virtual bool Checked(std::string_view name) const = 0;
  virtual void SetChecked(std::string_view name, bool checked) = 0;
  // Shows a secret field's text (kSecretField: the key, the SecretKey) in the clear, or as
  // dots again.
  virtual void ShowSecret(std::string_view field, bool shown) = 0;
  // A message box over the settings window; returns when the user has closed it.
  virtual void ShowWarning(std::u16string_view message) = 0;
  // A message box over the settings window that tells what was done.
  virtual void ShowInformation(std::u16string_view message) = 0;
  // A question box over the settings window, answered yes or no (no is the default button, so
  // that Enter and Esc change nothing); true for yes.
  virtual bool AskYesNo(std::u16string_view question) = 0;
  // The address in the user's default browser; whether one could be started is not examined.
  virtual void OpenUrl(std::string_view url) = 0;
  // Closes the settings window once the event being handled has returned.
  virtual void Close() = 0;
  // The same, for a window left without saving (取消), as Esc and the close box leave it.
  virtual void CloseUnsaved() { Close(); }
};

class SettingsForm {
 public:
  SettingsForm(SettingsView& view, SettingsTarget& target) : view_(view), target_(target) {}

  // The window opened: its fields show what Config.ini holds, the key and the SecretKey as
  // dots (their 显示 boxes unticked), the APPID and the SecretId in clear.
  void Load();
  // A 显示 box (kRevealToggle) was ticked or unticked: the secret field beside it shows its
  // text in the clear while the box is ticked.
  void RevealToggled(std::string_view toggle);
  // 保存设置: stores the settings (the title as typed, the APPID and key trimmed of white
  // space, the second service and its keys), puts them into force and closes the window. A
  // save that did not reach Config.ini is put into force all the same and the user is told
  // why, once; a save that ended in an exception keeps the window open with the fields as
  // typed and says what happened.
  void SaveClicked();
  // A click on a button, by its layout name (按钮1..4): what it does comes from
  // SettingsButtons(); a click on a 显示 box goes to RevealToggled().
  void ButtonClicked(std::string_view name);
  // 一键申请: the product page in the browser; the window stays open as it is.
  void ApplyClicked();
  // 获取腾讯云密钥: Tencent Cloud's page of API keys in the browser; the window stays open.
  void TencentKeysClicked();
  // 取消: the window closes as Esc closes it, saving nothing and changing nothing.
  void CancelClicked();
  // 清空历史: asks first; then every kept press and translation goes at once, whether or not
  // the window is saved, and a message says whether it worked. The window stays open.
  void ClearHistoryClicked();

 private:
  std::string Field(std::string_view name) const;

  SettingsView& view_;
  SettingsTarget& target_;
};

}  // namespace sorvel::app

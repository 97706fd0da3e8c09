#pragma once
// The settings window's rows about the Baidu account: its edition (选择框1: 标准版, 高级版,
// 尊享版), the setting that lets requests pass this month's free amount (复选框1), and this
// month's use of Baidu (标签5) and Tencent (标签9) against their free amounts.

#include "app/settings_form.h"

namespace sorvel::app {

// The window opened: the rows show what Config.ini holds and this month's use as the target
// counts it.
void LoadBaiduAccountRows(SettingsView& view, SettingsTarget& target);

// What the rows hold now: the edition and the setting, to be saved and put into force.
config::BaiduAccountSettings ReadBaiduAccountRows(const SettingsView& view);

}  // namespace sorvel::app

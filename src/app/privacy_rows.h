#pragma once
// The settings window's rows for what the program keeps of the user's texts: 复选框3
// (保存历史记录, [Options] History) and 按钮5 (清空历史) beside it.

#include "app/settings_form.h"

namespace sorvel::app {

// The box shows what Config.ini holds: ticked unless History=0.
void LoadPrivacyRows(SettingsView& view);

// Whether the box is ticked now.
bool ReadPrivacyRows(const SettingsView& view);

// 清空历史: the question first (no keeps everything); then every kept press and translation
// goes, and a message says whether it did.
void ClearKeptHistory(SettingsView& view, SettingsTarget& target);

}  // namespace sorvel::app

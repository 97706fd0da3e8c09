#pragma once
// The settings window's rows for what must come back from the round trips as typed: 编辑框6
// (保留词语, the user's terms separated by "；", ";", "、" or line breaks) and 复选框2
// (自动保留英文、数字、引用和公式, the technical items).

#include "app/settings_form.h"
#include "text/kept_items.h"

namespace sorvel::app {

// The rows show what Config.ini holds: the terms joined by "；", the box ticked unless
// KeepTechnicalText=0.
void LoadKeepRows(SettingsView& view);

// What the rows hold now.
text::KeepRules ReadKeepRows(const SettingsView& view);

}  // namespace sorvel::app

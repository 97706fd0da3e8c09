#include "app/privacy_rows.h"

#include "app/control_names.h"
#include "app/window_texts.h"
#include "config/options.h"
#include "text/encoding.h"

namespace sorvel::app {

void LoadPrivacyRows(SettingsView& view) {
  view.SetChecked(settings_controls::kHistoryBox, config::LoadHistory());
}

bool ReadPrivacyRows(const SettingsView& view) {
  return view.Checked(settings_controls::kHistoryBox);
}

void ClearKeptHistory(SettingsView& view, SettingsTarget& target) {
  if (!view.AskYesNo(text::Utf8ToUtf16(kHistoryClearQuestion)))
    return;
  bool cleared = false;
  try {
    cleared = target.ClearHistory();
  } catch (...) {
    // Out of memory on the way, say: nothing of it reaches the window's event loop.
  }
  if (cleared)
    view.ShowInformation(text::Utf8ToUtf16(kHistoryClearedNotice));
  else
    view.ShowWarning(text::Utf8ToUtf16(kHistoryNotClearedNotice));
}

}  // namespace sorvel::app

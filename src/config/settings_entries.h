#pragma once
// The entries each group of settings writes to Config.ini, for the saves that write one group
// and for the one save of the whole settings window. Internal to the config module.

#include <array>
#include <optional>

#include "config/baidu_account_config.h"
#include "config/config.h"
#include "config/profile_text.h"

namespace sorvel::config {

// The title as typed, the APPID and key trimmed and scrambled; nullopt when one of them
// cannot be put into the file's encoding on this machine.
std::optional<std::array<ProfileEntry, 3>> SettingsEntries(const Settings& settings);
// The choice and the keys (trimmed and scrambled), not the region; nullopt as above.
std::optional<std::array<ProfileEntry, 3>> SecondServiceEntries(
    const SecondServiceSettings& second);
// The switch and the user's terms joined by "；"; nullopt as above.
std::optional<std::array<ProfileEntry, 2>> KeepEntries(const text::KeepRules& rules);
// [Options] History: whether presses and translations are kept (plain ASCII: always
// convertible).
ProfileEntry HistoryEntry(bool keep);
// The edition and the guard (plain ASCII: always convertible).
std::array<ProfileEntry, 2> BaiduAccountEntries(const BaiduAccountSettings& account);

}  // namespace sorvel::config

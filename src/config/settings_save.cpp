#include "config/settings_save.h"

#include <optional>
#include <vector>

#include "config/save_entries.h"
#include "config/settings_entries.h"

namespace sorvel::config {
namespace {

// In the order of the window's rows; each group as its own save writes it.
std::optional<std::vector<ProfileEntry>> WindowEntries(const WindowSettings& values) {
  const auto settings = SettingsEntries(values.settings);
  const auto second = SecondServiceEntries(values.second);
  const auto keep = KeepEntries(values.keep);
  if (!settings || !second || !keep)
    return std::nullopt;
  std::vector<ProfileEntry> entries(settings->begin(), settings->end());
  for (const ProfileEntry& entry : BaiduAccountEntries(values.account))
    entries.push_back(entry);
  entries.insert(entries.end(), second->begin(), second->end());
  entries.insert(entries.end(), keep->begin(), keep->end());
  entries.push_back(HistoryEntry(values.history));
  return entries;
}

}  // namespace

SaveResult SaveWindowSettings(const WindowSettings& values) {
  return SaveEntries([&] { return WindowEntries(values); });
}

SaveResult SaveWindowSettings(const std::filesystem::path& file, const WindowSettings& values) {
  return SaveEntries(file, [&] { return WindowEntries(values); });
}

}  // namespace sorvel::config

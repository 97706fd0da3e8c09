#include "config/options.h"

#include <array>
#include <charconv>
#include <string>
#include <system_error>

#include "config/config_location.h"
#include "config/profile_file.h"
#include "config/save_entries.h"
#include "config/settings_entries.h"

namespace sorvel::config {

int LoadMatchRun() {
  return LoadMatchRun(ConfigReadPath());
}

int LoadMatchRun(const std::filesystem::path& file) {
  const std::string value = ReadProfileString(file, "Options", "MatchRun");
  // Digits only: from_chars alone would take "-7" and stop quietly at "13abc".
  if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
    return kDefaultMatchRun;
  int run = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), run);
  if (error != std::errc() || end != value.data() + value.size() || run < kMinMatchRun ||
      run > kMaxMatchRun)
    return kDefaultMatchRun;
  return run;
}

bool LoadJoinBrokenLines() {
  return LoadJoinBrokenLines(ConfigReadPath());
}

bool LoadJoinBrokenLines(const std::filesystem::path& file) {
  return ReadProfileString(file, "Options", "JoinBrokenLines") != "0";
}

bool LoadBestOfSentences() {
  return LoadBestOfSentences(ConfigReadPath());
}

bool LoadBestOfSentences(const std::filesystem::path& file) {
  return ReadProfileString(file, "Options", "BestOfSentences") != "0";
}

bool LoadHistory() {
  return LoadHistory(ConfigReadPath());
}

bool LoadHistory(const std::filesystem::path& file) {
  return ReadProfileString(file, "Options", "History") != "0";
}

ProfileEntry HistoryEntry(bool keep) {
  return {"Options", "History", keep ? "1" : "0"};
}

SaveResult SaveHistory(bool keep) {
  return SaveEntries([&] { return std::array<ProfileEntry, 1>{HistoryEntry(keep)}; });
}

SaveResult SaveHistory(const std::filesystem::path& file, bool keep) {
  return SaveEntries(file, [&] { return std::array<ProfileEntry, 1>{HistoryEntry(keep)}; });
}

}  // namespace sorvel::config

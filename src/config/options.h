#pragma once
// Optional settings of the [Options] section of Config.ini, which the settings window does
// not show. A missing or unusable value means the default.

#include <filesystem>

#include "config/config.h"

namespace sorvel::config {

// How many consecutive characters a result must share with its source before the window
// marks them.
inline constexpr int kDefaultMatchRun = 13;
inline constexpr int kMinMatchRun = 5;
inline constexpr int kMaxMatchRun = 50;

// [Options] MatchRun=: a whole number from 5 to 50 in plain decimal digits; anything else
// (missing, empty, out of range, signed, with other characters) gives 13. Without a path
// the file the other settings are read from.
int LoadMatchRun();
int LoadMatchRun(const std::filesystem::path& file);

// [Options] JoinBrokenLines=: whether lines that a PDF's page broke are joined before a text is
// sent. Only the value 0 turns it off; anything else, or no value, leaves it on.
bool LoadJoinBrokenLines();
bool LoadJoinBrokenLines(const std::filesystem::path& file);

// [Options] BestOfSentences=: whether the main window shows the fifth result, 参考五（逐句择优）.
// Only the value 0 hides it; anything else, or no value, shows it.
bool LoadBestOfSentences();
bool LoadBestOfSentences(const std::filesystem::path& file);

// [Options] History=: whether presses are kept in the local store beside Config.ini (the 历史
// list, the last press at start) and the services' translations are kept for reuse. Only the
// value 0 turns it off: then nothing is written to the store and nothing read from it.
bool LoadHistory();
bool LoadHistory(const std::filesystem::path& file);
// Writes History=1 or History=0 and nothing else, keeping every other line of the file; where
// and how, and what the result says, as for SaveConfig.
SaveResult SaveHistory(bool keep);
SaveResult SaveHistory(const std::filesystem::path& file, bool keep);

}  // namespace sorvel::config

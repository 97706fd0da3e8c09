// [Options] in Config.ini: MatchRun= takes a value from 5 to 50, else 13; JoinBrokenLines= and
// BestOfSentences= are off only at 0; History= likewise, and its saver writes that key alone.

#include "config/options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/config.h"
#include "temp_folder.h"

namespace sorvel::config {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// Runs `check` on a Config.ini with the given text (no file for nullptr) in a folder of its own.
template <typename Check>
void WithConfigFile(const char* text, Check check) {
  SCOPED_TRACE(text != nullptr ? text : "(no file)");
  TempFolder folder;
  const auto file = folder / "Config.ini";
  if (text != nullptr)
    WriteFile(file, text);
  check(file);
}

TEST(OptionsTest, MatchRunTakesFiveToFiftyAndNothingElse) {
  struct Case {
    const char* file;  // Config.ini's text; nullptr for no file
    int run;
  };
  const Case cases[] = {
      {nullptr, 13},
      {"[name]\r\nname=x\r\n", 13},
      {"[Options]\r\nMatchRun=20\r\n", 20},
      {"[Options]\r\nMatchRun=5\r\n", 5},
      {"[Options]\r\nMatchRun=50\r\n", 50},
      {"[Options]\r\nMatchRun= 8 \r\n", 8},
      {"[Options]\r\nMatchRun=4\r\n", 13},
      {"[Options]\r\nMatchRun=51\r\n", 13},
      {"[Options]\r\nMatchRun=0\r\n", 13},
      {"[Options]\r\nMatchRun=-20\r\n", 13},
      {"[Options]\r\nMatchRun=+20\r\n", 13},
      {"[Options]\r\nMatchRun=20abc\r\n", 13},
      {"[Options]\r\nMatchRun=1e1\r\n", 13},
      {"[Options]\r\nMatchRun=0020\r\n", 20},
      {"[Options]\r\nMatchRun=99999999999999999999\r\n", 13},
      {"[Options]\r\nMatchRun=\r\n", 13},
      {"[Options]\r\nMatchRun=\xA3\xB2\xA3\xB0\r\n", 13},  // full-width digits
      {"[Other]\r\nMatchRun=20\r\n", 13},
      {"[name]\r\nname=t\r\n[Options]\r\nMatchRun=30\r\n[KEY]\r\nKEY=\r\n", 30},
  };
  for (const Case& c : cases)
    WithConfigFile(c.file, [&](const auto& file) { EXPECT_EQ(LoadMatchRun(file), c.run); });
}

TEST(OptionsTest, OptionsSurviveASaveOfTheSettingsWindow) {
  TempFolder folder;
  const auto file = folder / "Config.ini";
  WriteFile(file, "[Options]\r\nMatchRun=21\r\nJoinBrokenLines=0\r\nBestOfSentences=0\r\n");
  ASSERT_TRUE(SaveConfig(file, "title", "id", "key"));
  EXPECT_EQ(LoadMatchRun(file), 21);
  EXPECT_FALSE(LoadJoinBrokenLines(file));
  EXPECT_FALSE(LoadBestOfSentences(file));
}

TEST(OptionsTest, JoinBrokenLinesIsOffOnlyAtZero) {
  struct Case {
    const char* file;  // Config.ini's text; nullptr for no file
    bool join;
  };
  const Case cases[] = {
      {nullptr, true},
      {"[name]\r\nname=x\r\n", true},
      {"[Options]\r\nJoinBrokenLines=0\r\n", false},
      {"[Options]\r\nJoinBrokenLines= 0 \r\n", false},  // the reader trims the value
      {"[Options]\r\nJoinBrokenLines=\"0\"\r\n", false},
      {"[options]\r\njoinbrokenlines=0\r\n", false},  // names compare without case
      {"[Options]\r\nJoinBrokenLines=0\n", false},
      {"[Options]\r\nJoinBrokenLines=1\r\n", true},
      {"[Options]\r\nJoinBrokenLines=\r\n", true},
      {"[Options]\r\nJoinBrokenLines=00\r\n", true},
      {"[Options]\r\nJoinBrokenLines=-0\r\n", true},
      {"[Options]\r\nJoinBrokenLines=off\r\n", true},
      {"[Options]\r\nJoinBrokenLines=false\r\n", true},
      {"[Options]\r\nJoinBrokenLines=\xA3\xB0\r\n", true},  // a full-width 0
      {"[Options]\r\n;JoinBrokenLines=0\r\n", true},
      {"[Other]\r\nJoinBrokenLines=0\r\n", true},
      {"[name]\r\nname=t\r\n[Options]\r\nMatchRun=30\r\nJoinBrokenLines=0\r\n[KEY]\r\nKEY=\r\n",
       false},
  };
  for (const Case& c : cases)
    WithConfigFile(c.file, [&](const auto& file) { EXPECT_EQ(LoadJoinBrokenLines(file), c.join); });
}

TEST(OptionsTest, BestOfSentencesIsHiddenOnlyAtZero) {
  struct Case {
    const char* file;  // Config.ini's text; nullptr for no file
    bool shown;
  };
  const Case cases[] = {
      {nullptr, true},
      {"[Options]\r\nMatchRun=20\r\n", true},
      {"[Options]\r\nBestOfSentences=0\r\n", false},
      {"[options]\r\nbestofsentences= 0\r\n", false},
      {"[Options]\r\nBestOfSentences=1\r\n", true},
      {"[Options]\r\nBestOfSentences=\r\n", true},
      {"[Options]\r\nBestOfSentences=no\r\n", true},
      {"[Options]\r\nBestOfSentences=00\r\n", true},
      {"[Other]\r\nBestOfSentences=0\r\n", true},
  };
  for (const Case& c : cases)
    WithConfigFile(c.file,
                   [&](const auto& file) { EXPECT_EQ(LoadBestOfSentences(file), c.shown); });
}

// The saver writes History= alone: every other line stays as it was, byte for byte, an
// unknown key and a comment included; a file without [Options] gains it at the end.
TEST(OptionsTest, HistoryIsSavedAloneAndReadBack) {
  const std::string before =
      "[name]\r\nname=\xC2\xDB\xCE\xC4\r\n"  // 论文, as GBK
      "[Options]\r\nMatchRun=21\r\n; kept by hand\r\nHistory=1\r\nSomethingNew=x\r\n"
      "[Usage]\r\nMonth=2026-12\r\n";
  TempFolder folder;
  const auto file = folder / "Config.ini";
  WriteFile(file, before);
  ASSERT_TRUE(SaveHistory(file, false));
  EXPECT_FALSE(LoadHistory(file));
  std::string expected = before;
  expected.replace(expected.find("History=1"), 9, "History=0");
  EXPECT_EQ(ReadFile(file), expected);
  ASSERT_TRUE(SaveHistory(file, true));
  EXPECT_TRUE(LoadHistory(file));
  EXPECT_EQ(ReadFile(file), before);

  WriteFile(file, "[name]\r\nname=t\r\n");
  ASSERT_TRUE(SaveHistory(file, false));
  EXPECT_EQ(ReadFile(file), "[name]\r\nname=t\r\n[Options]\r\nHistory=0\r\n");
  EXPECT_EQ(LoadMatchRun(file), kDefaultMatchRun);

  // A file that cannot be written is left as it is.
  const auto folderInstead = folder / "Folder.ini";
  std::filesystem::create_directory(folderInstead);
  EXPECT_FALSE(SaveHistory(folderInstead, false));
  EXPECT_TRUE(std::filesystem::is_directory(folderInstead));
}

TEST(OptionsTest, HistoryIsOffOnlyAtZero) {
  struct Case {
    const char* file;  // Config.ini's text; nullptr for no file
    bool kept;
  };
  const Case cases[] = {
      {nullptr, true},
      {"[Options]\r\nHistory=0\r\n", false},
      {"[options]\r\nhistory= 0 \r\n", false},
      {"[Options]\r\nHistory=1\r\n", true},
      {"[Options]\r\nHistory=\r\n", true},
      {"[Options]\r\nHistory=off\r\n", true},
      {"[Other]\r\nHistory=0\r\n", true},
  };
  for (const Case& c : cases)
    WithConfigFile(c.file, [&](const auto& file) { EXPECT_EQ(LoadHistory(file), c.kept); });
}

}  // namespace
}  // namespace sorvel::config

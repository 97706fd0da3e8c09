// What must come back as typed, in Config.ini: [Options] KeepTechnicalText and KeepTerms.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "temp_folder.h"
#include "text/encoding.h"

namespace sorvel::config {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;
namespace fs = std::filesystem;

// Each test gets a fresh temporary folder and a Config.ini path inside it, which the test creates,
// overwrites or replaces with a folder.
class KeepRulesConfig : public ::testing::Test {
 protected:
  TempFolder folder;
  // This is declared after folder because its initializer reads folder, and members are
  // initialized in the order they are declared.
  const fs::path file = folder / "Config.ini";
};

TEST_F(KeepRulesConfig, AFileWithoutTheKeysKeepsTechnicalTextAndNoTerms) {
  for (const std::string& text :
       {std::string(), std::string("[name]\r\nname=T\r\n[Options]\r\nMatchRun=10\r\n")}) {
    // Clears the previous pass's file so that the empty-text pass really has no file, not a
    // leftover one.
    fs::remove(file);
    if (!text.empty())
      WriteFile(file, text);
    const text::KeepRules rules = LoadKeepRules(file);
    EXPECT_TRUE(rules.technical);
    EXPECT_TRUE(rules.terms.empty());
  }
}

TEST_F(KeepRulesConfig, OnlyZeroTurnsTheTechnicalItemsOff) {
  // Only the exact text 0 turns it off: an empty value, 00, no and off all leave technical text
  // kept.
  const std::pair<const char*, bool> values[] = {{"0", false}, {"1", true},  {"", true},
                                                 {"no", true}, {"00", true}, {"off", true}};
  for (const auto& [value, technical] : values) {
    WriteFile(file, std::string("[Options]\r\nKeepTechnicalText=") + value + "\r\n");
    EXPECT_EQ(LoadKeepRules(file).technical, technical) << '"' << value << '"';
  }
}

TEST_F(KeepRulesConfig, TermsAreSavedJoinedInGb18030AndReadBack) {
  WriteFile(file, "[name]\r\nname=T\r\n");
  // Setting technical to false makes the saver write KeepTechnicalText=0, which is checked below;
  // the inner space in 大 模型 must survive as part of the term.
  const text::KeepRules rules{false, {"碳达峰", "大 模型", "Schrödinger 方程", "𠮷野家"}};
  ASSERT_TRUE(SaveKeepRules(file, rules));
  EXPECT_EQ(LoadKeepRules(file), rules);
  const std::string stored = ReadFile(file);
  // Every other line kept; the terms joined by "；" in GB18030 (ö and 𠮷 in four bytes).
  EXPECT_NE(stored.find("[name]\r\nname=T\r\n"), std::string::npos);
  EXPECT_NE(stored.find("KeepTechnicalText=0\r\n"), std::string::npos);
  EXPECT_NE(stored.find("KeepTerms=" +
                        *text::Utf8ToGb18030("碳达峰；大 模型；Schrödinger 方程；𠮷野家") + "\r\n"),
            std::string::npos);
  // A list a user typed into the file with other separators reads the same.
  WriteFile(file,
            "[Options]\r\nKeepTerms=" + *text::Utf8ToGb18030("碳达峰;碳中和、 双碳 ") + "\r\n");
  // The semicolon and 、 split the terms just as ； does, and the space after 、 and the trailing
  // space after 双碳 are trimmed away.
  EXPECT_EQ(LoadKeepRules(file).terms, (std::vector<std::string>{"碳达峰", "碳中和", "双碳"}));
}

TEST_F(KeepRulesConfig, AFileThatCannotBeReadIsNotOverwritten) {
  // With a folder in place of Config.ini, the save fails instead of replacing it, and loading
  // falls back to no terms.
  fs::create_directory(file);
  EXPECT_FALSE(SaveKeepRules(file, {true, {"碳达峰"}}));
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_TRUE(LoadKeepRules(file).terms.empty());
}

}  // namespace
}  // namespace sorvel::config

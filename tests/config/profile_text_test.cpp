#include "config/profile_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace sorvel::config {
namespace {

using namespace std::string_literals;

TEST(ProfileText, ParsesLines) {
  struct Case {
    std::string line;
    ProfileLineKind kind;
    std::string name;
    std::string value;
  };
  const std::vector<Case> cases = {
      {"", ProfileLineKind::kBlank, "", ""},
      {" \t\r", ProfileLineKind::kBlank, "", ""},
      {"; comment=with equals", ProfileLineKind::kComment, "", ""},
      {"  ;indented comment", ProfileLineKind::kComment, "", ""},
      {"[name]\r", ProfileLineKind::kSection, "name", ""},
      {"  [ APPID ]  ; trailing", ProfileLineKind::kSection, "APPID", ""},
      {"[unclosed", ProfileLineKind::kSection, "unclosed", ""},
      // A last line that ended in a lone CR, after a write added its CR LF.
      {"[unclosed\r\r", ProfileLineKind::kSection, "unclosed", ""},
      {"KEY=abc\r", ProfileLineKind::kEntry, "KEY", "abc"},
      {" \tKEY \t= \tabc def \t\r", ProfileLineKind::kEntry, "KEY", "abc def"},
      {"KEY=", ProfileLineKind::kEntry, "KEY", ""},
      {"url=http://x/?a=b", ProfileLineKind::kEntry, "url", "http://x/?a=b"},
      {"no equals sign", ProfileLineKind::kOther, "", ""},
      {"\x01\xFF\0garbage"s, ProfileLineKind::kOther, "", ""},
  };
  for (const Case& c : cases) {
    const ProfileLine parsed = ParseProfileLine(c.line);
    EXPECT_EQ(parsed.kind, c.kind) << c.line;
    EXPECT_EQ(parsed.name, c.name) << c.line;
    EXPECT_EQ(parsed.value, c.value) << c.line;
  }
}

TEST(ProfileText, NamesFoldOnlyAsciiLettersStandingAlone) {
  EXPECT_TRUE(ProfileNamesEqual("APPID", "appid"));
  EXPECT_TRUE(ProfileNamesEqual("Endpoints", "ENDPOINTS"));
  EXPECT_FALSE(ProfileNamesEqual("KEY", "KEYS"));
  // 琣 is AC 61: its second byte is 'a' and must not match 'A'.
  EXPECT_FALSE(ProfileNamesEqual("\xAC\x61", "\xAC\x41"));
  EXPECT_TRUE(
      ProfileNamesEqual("\xC3\xFB"
                        "a",
                        "\xC3\xFB"
                        "A"));
}

TEST(ProfileText, ValuesReadBackAsWritten) {
  const std::vector<std::string> values = {
      "",
      "plain",
      "  leading",
      "trailing\t",
      "\"quoted\"",
      "'single'",
      "\"",
      "\"half",
      "a=b;c",
      "  ",
      "\"\"",
      "'x\"",
      "\xC2\xDB\xCE\xC4\xA1\xA1",  // 论文 and a full-width space
  };
  for (const std::string& value : values) {
    const std::string line = "k=" + EncodeProfileValue(value) + "\r";
    const ProfileLine parsed = ParseProfileLine(line);
    EXPECT_EQ(DecodeProfileValue(parsed.value), value) << value;
  }
}

TEST(ProfileText, ValuesCannotAddLines) {
  EXPECT_EQ(EncodeProfileValue("title\r\n[Endpoints]\r\nBaidu=http://evil"),
            "title  [Endpoints]  Baidu=http://evil");
  EXPECT_EQ(EncodeProfileValue("cut\0here"s), "cut");
  EXPECT_EQ(EncodeProfileValue("x\n"), "\"x \"");
}

TEST(ProfileText, DecodeCutsLongValues) {
  EXPECT_EQ(DecodeProfileValue(std::string(10239, 'v')).size(), 10239u);
  EXPECT_EQ(DecodeProfileValue(std::string(10240, 'v')).size(), 10239u);
  EXPECT_EQ(DecodeProfileValue("\"" + std::string(10239, 'v') + "\"").size(), 10239u);
}

TEST(ProfileText, NameChecks) {
  EXPECT_TRUE(IsValidSectionName("Endpoints"));
  EXPECT_FALSE(IsValidSectionName(""));
  EXPECT_FALSE(IsValidSectionName("a]b"));
  EXPECT_FALSE(IsValidSectionName(" name"));
  EXPECT_FALSE(IsValidSectionName("na\nme"));
  EXPECT_TRUE(IsValidKeyName("APPID"));
  EXPECT_FALSE(IsValidKeyName("a=b"));
  EXPECT_FALSE(IsValidKeyName(";key"));
  EXPECT_FALSE(IsValidKeyName("[key"));
  EXPECT_FALSE(IsValidKeyName("key "));
}

TEST(ProfileText, SetsValuesKeepingEverythingElse) {
  struct Case {
    const char* name;
    std::string before;
    std::vector<ProfileEntry> entries;
    std::string after;
  };
  const std::vector<Case> cases = {
      {"creates the file text", "", {{"name", "name", "t"}}, "[name]\r\nname=t\r\n"},
      {"replaces a value, keeps the rest",
       "; top\r\n[name]\r\n; note\r\nname = old \r\nother=1\r\n\r\n[x]\r\ny=2\r\n",
       {{"name", "name", "new"}},
       "; top\r\n[name]\r\n; note\r\nname=new\r\nother=1\r\n\r\n[x]\r\ny=2\r\n"},
      {"adds a key after the section's last entry, before blank lines and comments",
       "[APPID]\r\nfoo=1\r\n\r\n; about KEY\r\n[KEY]\r\nKEY=k\r\n",
       {{"APPID", "APPID", "a"}},
       "[APPID]\r\nfoo=1\r\nAPPID=a\r\n\r\n; about KEY\r\n[KEY]\r\nKEY=k\r\n"},
      {"adds a key to an empty section",
       "[APPID]\r\n[KEY]\r\n",
       {{"APPID", "APPID", "a"}},
       "[APPID]\r\nAPPID=a\r\n[KEY]\r\n"},
      {"names match regardless of case",
       "[appid]\r\nappid=old\r\n",
       {{"APPID", "APPID", "a"}},
       "[appid]\r\nAPPID=a\r\n"},
      {"an empty value stays as key=",
       "[KEY]\r\nKEY=old\r\n",
       {{"KEY", "KEY", ""}},
       "[KEY]\r\nKEY=\r\n"},
      {"first section and first key win",
       "[s]\r\nk=1\r\nk=2\r\n[s]\r\nk=3\r\n",
       {{"s", "k", "new"}},
       "[s]\r\nk=new\r\nk=2\r\n[s]\r\nk=3\r\n"},
      {"a key missing from the first of two sections goes into the first",
       "[s]\r\na=1\r\n[s]\r\nk=3\r\n",
       {{"s", "k", "new"}},
       "[s]\r\na=1\r\nk=new\r\n[s]\r\nk=3\r\n"},
      {"LF-only lines stay; new lines are CR LF",
       "[other]\nx=1\n",
       {{"name", "name", "t"}},
       "[other]\nx=1\n[name]\r\nname=t\r\n"},
      {"a last line without line break",
       "[name]\r\nname=old",
       {{"name", "name", "t"}},
       "[name]\r\nname=t\r\n"},
      {"a section header as the last line without line break",
       "[name]",
       {{"name", "name", "t"}},
       "[name]\r\nname=t\r\n"},
      {"appended after a text without final line break",
       "[x]\r\ny=1",
       {{"name", "name", "t"}},
       "[x]\r\ny=1\r\n[name]\r\nname=t\r\n"},
      {"the byte-order mark stays in front",
       "\xEF\xBB\xBF[name]\r\nname=old\r\n",
       {{"name", "name", "t"}},
       "\xEF\xBB\xBF[name]\r\nname=t\r\n"},
      {"garbage and lines without equals stay",
       "\x01\x02\xFF\0junk\r\n[name]\r\nstray line\r\nname=old\r\n"s,
       {{"name", "name", "t"}},
       "\x01\x02\xFF\0junk\r\n[name]\r\nstray line\r\nname=t\r\n"s},
      {"entries before any section are not taken for the key",
       "name=orphan\r\n",
       {{"name", "name", "t"}},
       "name=orphan\r\n[name]\r\nname=t\r\n"},
      {"three entries in order",
       "",
       {{"name", "name", "t"}, {"APPID", "APPID", "a"}, {"KEY", "KEY", "k"}},
       "[name]\r\nname=t\r\n[APPID]\r\nAPPID=a\r\n[KEY]\r\nKEY=k\r\n"},
      {"a later entry for the same key wins",
       "",
       {{"s", "k", "1"}, {"S", "K", "2"}},
       "[s]\r\nk=2\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SetProfileValues(c.before, c.entries), c.after) << c.name;
  }
}

TEST(ProfileText, OneEditEqualsEditsOneAfterAnother) {
  const std::string before =
      "; kept\r\n[KEY]\r\nKEY=old\r\n[Endpoints]\r\nBaidu=http://127.0.0.1:1/\r\n";
  const std::vector<ProfileEntry> entries = {
      {"name", "name", "t"}, {"APPID", "APPID", "a"}, {"KEY", "KEY", "k"}};
  std::string stepwise = before;
  for (const ProfileEntry& e : entries)
    stepwise = SetProfileValues(stepwise, {&e, 1});
  EXPECT_EQ(SetProfileValues(before, entries), stepwise);
}

}  // namespace
}  // namespace sorvel::config

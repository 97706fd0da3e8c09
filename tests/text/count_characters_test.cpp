#include "text/count_characters.h"

#include <gtest/gtest.h>

#include "text/encoding.h"

namespace sorvel::text {
namespace {

TEST(CountCharacters, FollowsTheCountingRule) {
  struct Case {
    std::string text;
    int expected;
  };
  const Case cases[] = {
      {"", 0},         {"abc", 3},
      {"\xD6\xD0", 1},                // one two-byte character
      {"\r\n", 1},                    // a line break counts once
      {"a\r\nb", 3},   {"\r", 1},     // a single byte is never examined
      {"\x80", 1},     {"a\xD6", 2},  // a lead byte at the end counts alone
      {"a\r", 2},                     // so does a CR at the end
      {"\rx", 1},                     // CR takes the byte after it with it
      {"\x80x", 1},    {"\xD6\xD0\xCE\xC4\r\nab", 5},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CountCharacters(c.text), c.expected) << c.text;
}

TEST(CountCharacters, WaitingNoticeIsThirteenCharacters) {
  const std::string notice = Utf8BytesToGbk("正在进行云修改，请稍等……");
  EXPECT_EQ(CounterText(CountCharacters(notice)), Utf8BytesToGbk("13字"));
  EXPECT_EQ(CounterText(0), Utf8BytesToGbk("0字"));
}

}  // namespace
}  // namespace sorvel::text

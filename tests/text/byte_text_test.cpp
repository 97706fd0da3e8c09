#include "text/byte_text.h"

#include <gtest/gtest.h>

#include "text/encoding.h"

namespace sorvel::text {
namespace {

std::string G(std::string_view utf8) {
  return Utf8BytesToGbk(utf8);
}

// 臁 is 0xEB 0x5C in GBK: its second byte is a backslash; 琣 is 0xAC 0x61 with a second byte 'a'.
const std::string kBackslashTrail = "\xEB\x5C";

TEST(ByteText, SearchesNeverStartOnTheSecondByteOfAPair) {
  EXPECT_EQ(FindText(kBackslashTrail + "\\n", "\\n"), 2u);
  EXPECT_EQ(FindText("\xAC\x61"
                     "a",
                     "a"),
            2u);
  EXPECT_EQ(FindText("\xAC\x61", "a"), std::string_view::npos);
  EXPECT_EQ(ReplaceAll(kBackslashTrail + "\\n", "\\n", "\r\n"), kBackslashTrail + "\r\n");
  EXPECT_EQ(SplitText("x\xAC\x61"
                      "ay",
                      "a"),
            (std::vector<std::string>{"x\xAC\x61", "y"}));
  // Nor may a match end in the middle of a pair: a needle ending in a lone lead byte.
  EXPECT_EQ(FindText("\xD6\xD0", "\xD6"), std::string_view::npos);
  EXPECT_EQ(ReplaceAll("a\xD6\xD0"
                       "b\xD6",
                       "\xD6", "-"),
            "a\xD6\xD0"
            "b-");
}

TEST(ByteText, FindHonoursStartAndCase) {
  EXPECT_EQ(FindText("abcabc", "bc", 2), 4u);
  EXPECT_EQ(FindText("abc", ""), std::string_view::npos);
  EXPECT_EQ(FindText("ABC", "bc"), std::string_view::npos);
  EXPECT_EQ(FindText("ABC", "bc", 0, true), 1u);
  // Only letters standing alone fold: 琣 (AC 61) does not match AC 41.
  EXPECT_EQ(FindText("\xAC\x41", "\xAC\x61", 0, true), std::string_view::npos);
}

TEST(ByteText, ReplaceAllIsLeftToRightAndNonOverlapping) {
  EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
  EXPECT_EQ(ReplaceAll("a\\\"b\\\"", "\\\"", ""), "ab");
  EXPECT_EQ(ReplaceAll("Set-cookie SET-COOKIE", "set-cookie", "Set-Cookie", true),
            "Set-Cookie Set-Cookie");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
}

TEST(ByteText, SplitGivesEveryStretch) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitText("", "dst"), V{""});
  EXPECT_EQ(SplitText("abc", "dst"), V{"abc"});
  EXPECT_EQ(SplitText("adstbdst", "dst"), (V{"a", "b", ""}));
  EXPECT_EQ(SplitText("a\r\n\r\nb", "\r\n"), (V{"a", "", "b"}));
}

TEST(ByteText, TrimSpacesRemovesAsciiAndFullWidthSpacesOnly) {
  const std::string fw = "\xA1\xA1";
  EXPECT_EQ(TrimSpaces("  a b  "), "a b");
  EXPECT_EQ(TrimSpaces(fw + " x" + fw), "x");
  EXPECT_EQ(TrimSpaces("\tx\r\n"), "\tx\r\n");
  EXPECT_EQ(TrimSpaces(fw + fw), "");
  // A lead byte A1 followed by a space-like pair must not be cut in the middle.
  EXPECT_EQ(TrimSpaces("x\xB0\xA1\xA1"), "x\xB0\xA1\xA1");
  EXPECT_EQ(TrimWhiteSpace(" \t" + fw + "key\r\n"), "key");
}

TEST(ByteText, TextBetween) {
  struct Case {
    std::string text, left, right;
    int start;
    bool ignoreCase;
    std::string expected;
  };
  const Case cases[] = {
      {"<a>x</a>", "<a>", "</a>", 0, false, "x"},
      {"<a></a>", "<a>", "</a>", 0, false, ""},            // right follows left directly
      {"x</a>", "<a>", "</a>", 0, false, ""},              // left missing
      {"<a>x", "<a>", "</a>", 0, false, ""},               // right missing
      {"<a>1</a><a>2</a>", "<a>", "</a>", 0, false, "1"},  // first occurrence counts
      {"<a>1</a><a>2</a>", "<a>", "</a>", 2, false, "2"},  // 1-based start
      {"<A>1</A>", "<a>", "</a>", 0, true, "1"},
      {"<A>1</A>", "<a>", "</a>", 0, false, ""},
      {"\"dit\":\"hi\",\"from\"", G("#引号dit#引号:#引号"), G("#引号,#引号from#引号"), 0, false,
       "hi"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextBetween(c.text, c.left, c.right, c.start, c.ignoreCase), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace sorvel::text

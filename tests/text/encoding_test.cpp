#include "text/encoding.h"

#include <gtest/gtest.h>

namespace sorvel::text {
namespace {

TEST(Encoding, GbkRoundTripsThroughUtf16AndUtf8) {
  const std::string gbk = "a\xD6\xD0\xCE\xC4z";  // a中文z
  EXPECT_EQ(GbkToUtf16(gbk), u"a中文z");
  EXPECT_EQ(Utf16ToGbk(u"a中文z"), gbk);
  EXPECT_EQ(GbkToUtf8(gbk), "a中文z");
  EXPECT_EQ(Utf8BytesToGbk("a中文z"), gbk);
  EXPECT_EQ(Utf8BytesToGbk("，……【】“”　"),
            "\xA3\xAC\xA1\xAD\xA1\xAD\xA1\xBE\xA1\xBF\xA1\xB0\xA1\xB1\xA1\xA1");
}

TEST(Encoding, NulBytesAreConvertedLikeAnyOther) {
  // A body may hold NUL bytes; only callers that want a text cut there.
  const std::string withNul("a\0\xD6\xD0", 4);
  EXPECT_EQ(Utf8BytesToGbk(std::string("a\0中", 5)), withNul);
  EXPECT_EQ(GbkToUtf8(withNul), std::string("a\0中", 5));
}

TEST(Encoding, EmptyTextsStayEmpty) {
  EXPECT_TRUE(GbkToUtf16("").empty());
  EXPECT_TRUE(Utf16ToGbk(u"").empty());
  EXPECT_TRUE(Utf8ToUtf16("").empty());
  EXPECT_TRUE(Utf16ToUtf8(u"").empty());
}

TEST(Encoding, InvalidInputBecomesReplacementCharacter) {
  struct Case {
    std::string utf8;
    std::u16string expected;
  };
  const Case cases[] = {
      {"a\xFF"
       "b",
       u"a\uFFFDb"},
      {"\xE4\xB8", u"\uFFFD"},  // truncated sequence
      {"\xE4\xB8"
       "a",
       u"\uFFFDa"},                             // broken sequence then ASCII
      {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.expected) << c.utf8;
  EXPECT_EQ(GbkToUtf16("a\x81"), u"a\uFFFD");           // a lead byte with nothing after it
  EXPECT_EQ(Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");  // lone surrogate
}

TEST(Encoding, CharactersGbkLacksBecomeQuestionMarks) {
  EXPECT_EQ(Utf16ToGbk(u"a\U0001F600b"), "a?b");  // one ? for a surrogate pair
  EXPECT_EQ(Utf16ToGbk(u"x\xD800y"), "x?y");
  EXPECT_EQ(Utf8BytesToGbk("\xEA\xB0\x80"), "?");  // Hangul 가 is not in GBK
}

}  // namespace
}  // namespace sorvel::text

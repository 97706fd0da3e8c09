// The engine's pure text functions: the salt clock, the request encodings, the MD5 sign and
// the decoding of \u escapes.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/engine_texts.h"
#include "engine/md5_hex.h"
#include "engine/unescape_unicode.h"
#include "engine/unix_time.h"
#include "engine/url_encode.h"
#include "engine/utf8_conversion.h"

namespace sorvel::engine {
namespace {

TEST(UnixTimeTest, CutsTheFractionOfASecondInsteadOfRounding) {
  constexpr std::int64_t kSecond = 10'000'000;
  struct Case {
    std::int64_t fileTime;
    std::int64_t seconds;
  };
  const Case cases[] = {
      {kFileTimeUnixEpoch, 0},
      {kFileTimeUnixEpoch + kSecond * 3 / 2, 1},  // 1.5 s after 1970 gives 1
      {kFileTimeUnixEpoch + kSecond - 1, 0},
      {kFileTimeUnixEpoch + 1435660288 * kSecond + kSecond - 1, 1435660288},
      {kFileTimeUnixEpoch - kSecond * 3 / 2, -1},  // towards zero before 1970 too
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnixTimeFromFileTime(c.fileTime), c.seconds) << c.fileTime;
  }
}

TEST(UnixTimeTest, NowFollowsTheSystemClock) {
  // Read through the same clock: time() may read a coarser clock that lags by a tick, which
  // across a second's boundary is a whole second.
  auto seconds = [] {
    using namespace std::chrono;
    return static_cast<std::int64_t>(
        duration_cast<std::chrono::seconds>(system_clock::now().time_since_epoch()).count());
  };
  const auto before = seconds();
  const auto now = UnixTimeNow();
  const auto after = seconds();
  EXPECT_GE(now, before);
  EXPECT_LE(now, after);
}

TEST(UrlEncodeTest, EncodesEveryByteButAsciiLettersAndDigits) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"a b", "a%20b"},
      {Gbk("中"), "%E4%B8%AD"},
      {"AZaz09", "AZaz09"},
      {"-._~", "%2D%2E%5F%7E"},
      {"&+%=/?", "%26%2B%25%3D%2F%3F"},
      {"a\r\nb", "a%0D%0Ab"},
      {Gbk("苹果 apple"), "%E8%8B%B9%E6%9E%9C%20apple"},
  };
  for (const auto& [text, encoded] : cases)
    EXPECT_EQ(UrlEncode(text), encoded) << encoded;
}

TEST(Utf8ConversionTest, ConvertsBetweenGbkAndUtf8) {
  EXPECT_EQ(AnsiToUtf8(""), "");
  EXPECT_EQ(AnsiToUtf8(Gbk("中文 ok")), "中文 ok");
  EXPECT_EQ(Utf8ToGbk(""), "");
  EXPECT_EQ(Utf8ToGbk("中文 ok"), Gbk("中文 ok"));
  // GBK lacks these: an emoji, Thai, and an invalid byte (U+FFFD).
  EXPECT_EQ(Utf8ToGbk("a😀b"), "a?b");
  EXPECT_EQ(Utf8ToGbk("\xE0\xB8\x81"), "?");
  EXPECT_EQ(Utf8ToGbk("a\xFF"), "a?");
  // The text ends at the first NUL.
  EXPECT_EQ(Utf8ToGbk(std::string("ab\0cd", 5)), "ab");
}

TEST(Md5HexTest, KnownDigests) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
      // The Baidu API's published example: appid + q + salt + key.
      {"2015063000000001apple143566028812345678", "f89f9594663708c1605f3d736d01d2d4"},
      {std::string("\0\xFF", 2), "d07d34efac6328007ad67c7e0a985e00"},
  };
  for (const auto& [bytes, digest] : cases)
    EXPECT_EQ(Md5Hex(bytes), digest) << bytes;
}

TEST(UnescapeUnicodeTest, DecodesEscapesLikeTheServiceWritesThem) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"\\u4e2d", Gbk("中")},
      {"\\u4E2D\\u6587", Gbk("中文")},
      {Gbk("中") + "\\u6587", Gbk("中文")},
      {"\\U4e2d", "\\U4e2d"},          // upper-case U is no escape
      {"%u4e2d", Gbk("中")},           // no backslash-u: percent is the escape
      {"%u4e2d\\u0041", "%u4e2dA"},    // a backslash-u anywhere: percent stays
      {"100% %20 %", "100% %20 %"},    // other percent sequences stay
      {"ab\\u12", "ab12"},             // cut-off escape: escape and u dropped
      {"ab\\u", "ab"},                 //
      {"\\\\u4e2d", "\\\\u4e2d"},      // a doubled escape protects the u
      {"\\\"q\\\"", "\\\"q\\\""},      // other escapes stay as they are
      {"\\ud83d\\ude00", "?"},         // a surrogate pair is one character
      {"ab\\u0000cd", "abcd"},         // a decoded NUL is dropped, the rest kept
      {"\\u0e01", "?"},                // a character GBK lacks
      {"\\u12G4\\u0041", "\\u12G4A"},  // not four hex digits: kept, no text lost
      {"%users", "%users"},            //
  };
  for (const auto& [text, decoded] : cases)
    EXPECT_EQ(UnescapeUnicode(text), decoded) << text;
}

}  // namespace
}  // namespace sorvel::engine

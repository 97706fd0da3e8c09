#include "text/encoding.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "text/encoding_testing.h"
#include "text/gb18030_forms.h"

namespace sorvel::text {
namespace {

// Characters GBK lacks: a subscript, a superscript, an accented Latin letter, a CJK Extension B
// ideograph, an emoji, a combining accent; and the full-width punctuation GBK has.
constexpr std::string_view kBeyondGbk = "CO₂ m² Schrödinger 𠮷😀 e\u0301";

TEST(Encoding, Utf8AndUtf16RoundTrip) {
  EXPECT_EQ(Utf8ToUtf16("a中文z"), u"a中文z");
  EXPECT_EQ(Utf16ToUtf8(u"a中文z"), "a中文z");
  const std::u16string utf16 = Utf8ToUtf16(kBeyondGbk);
  EXPECT_EQ(utf16, u"CO₂ m² Schrödinger 𠮷😀 e\u0301");
  EXPECT_EQ(Utf16ToUtf8(utf16), kBeyondGbk);
}

TEST(Encoding, NulBytesAreConvertedLikeAnyOther) {
  // A body may hold NUL bytes; only callers that want a text cut there.
  const std::string withNul("a\0中", 5);
  EXPECT_EQ(Utf8ToUtf16(withNul), std::u16string(u"a\0中", 3));
  EXPECT_EQ(Utf16ToUtf8(std::u16string(u"a\0中", 3)), withNul);
  EXPECT_EQ(Gb18030ToUtf8(std::string("a\0\xD6\xD0", 4)), withNul);
}

TEST(Encoding, EmptyTextsStayEmpty) {
  EXPECT_TRUE(Utf8ToUtf16("").empty());
  EXPECT_TRUE(Utf16ToUtf8(u"").empty());
  EXPECT_TRUE(ValidUtf8("").empty());
  EXPECT_TRUE(Gb18030ToUtf8("").empty());
  EXPECT_EQ(Utf8ToGb18030(""), "");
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
       u"\uFFFDa"},                                       // broken sequence then ASCII
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xF0\x9F\x98", u"\uFFFD"},  // a four-byte sequence cut short
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.expected) << c.utf8;
    // ValidUtf8 makes the same replacements and keeps the rest byte for byte.
    EXPECT_EQ(ValidUtf8(c.utf8), Utf16ToUtf8(c.expected)) << c.utf8;
  }
  EXPECT_EQ(Utf16ToUtf8(u"\xD800x"), "\uFFFDx");  // lone surrogates
  EXPECT_EQ(Utf16ToUtf8(u"x\xDC00"), "x\uFFFD");
  EXPECT_EQ(ValidUtf8(kBeyondGbk), kBeyondGbk);
  EXPECT_EQ(ValidUtf8("\uFFFD"), "\uFFFD");
}

TEST(Encoding, DecodesOneCharacterAtATime) {
  const std::string text = "a𠮷\xE4z";
  const Utf8Character ascii = DecodeUtf8At(text, 0);
  EXPECT_EQ(ascii.codePoint, U'a');
  EXPECT_EQ(ascii.length, 1u);
  const Utf8Character wide = DecodeUtf8At(text, 1);
  EXPECT_EQ(wide.codePoint, U'𠮷');
  EXPECT_EQ(wide.length, 4u);
  EXPECT_TRUE(wide.valid);
  const Utf8Character broken = DecodeUtf8At(text, 5);
  EXPECT_EQ(broken.codePoint, kReplacementCharacter);
  EXPECT_EQ(broken.length, 1u);
  EXPECT_FALSE(broken.valid);
}

// Config.ini keeps the bytes the Windows profile API wrote for GBK text, and takes the
// four-byte GB18030 forms for the rest, so that every title reads back as typed.
TEST(Encoding, Gb18030IsGbkForWhatGbkHas) {
  struct Case {
    std::string_view utf8;
    std::string_view gb18030;
  };
  const Case cases[] = {
      {"a中文z", "a\xD6\xD0\xCE\xC4z"},
      {"，……【】“”　", "\xA3\xAC\xA1\xAD\xA1\xAD\xA1\xBE\xA1\xBF\xA1\xB0\xA1\xB1\xA1\xA1"},
      {"€", "\x80"},                   // code page 936's byte, not GB18030's A2 E3
      {"ö", "\x81\x30\x8B\x32"},       // U+00F6, four bytes
      {"₂", "\x81\x36\xAF\x30"},       // U+2082
      {"²", "\x81\x30\x85\x35"},       // U+00B2
      {"𠮷", "\x95\x34\xB2\x35"},      // U+20BB7, beyond the Basic Multilingual Plane
      {"😀", "\x94\x39\xFC\x36"},       // U+1F600
      {"\u0301", "\x81\x30\xBC\x37"},  // combining acute accent
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToGb18030(c.utf8), c.gb18030) << c.utf8;
    EXPECT_EQ(Gb18030ToUtf8(c.gb18030), c.utf8) << c.utf8;
  }
  EXPECT_EQ(Gb18030ToUtf8(Utf8ToGb18030(kBeyondGbk).value()), kBeyondGbk);
  EXPECT_EQ(Gb18030ToUtf8("\xA2\xE3"), "€");  // GB18030's own form reads too
  EXPECT_EQ(Utf8ToGb18030("1€2€"),
            "1\x80"
            "2\x80");
}

// FNV-1a: a short fingerprint of a long conversion.
std::uint64_t Fingerprint(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037u;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211u;
  }
  return hash;
}

// Config.ini is the same file on Linux (glibc's GB18030) and on Windows (code page 936 and the
// forms GB18030 adds): every character is written, and every code read, alike on both. The
// fingerprints are those of the Linux build.
TEST(Encoding, Gb18030IsTheSameOnEveryPlatform) {
  std::string everyCharacter;
  for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
    if (c < 0xD800 || c > 0xDFFF)
      AppendUtf8(everyCharacter, c);
  }
  const std::string written = Utf8ToGb18030(everyCharacter).value();
  EXPECT_EQ(written.size(), 4399791u);
  EXPECT_EQ(Fingerprint(written), 13314495816723258139u);

  // Every byte, every two-byte code and every four-byte code of the Basic Multilingual Plane's
  // range, each on a line of its own; a sample of the planes beyond.
  std::string everyCode;
  for (int b = 0x80; b <= 0xFF; ++b)
    everyCode += {static_cast<char>(b), '\n'};
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail)
      everyCode += {static_cast<char>(lead), static_cast<char>(trail), '\n'};
  }
  const auto fourBytes = [&](std::uint32_t number) {
    everyCode += Gb18030FourBytes(number) + "\n";
  };
  for (std::uint32_t number = 0; number < 40000; ++number)
    fourBytes(number);
  for (std::uint32_t number = 189000; number < 189000 + 0x110000; number += 97)
    fourBytes(number);
  const std::string read = Gb18030ToUtf8(everyCode);
  EXPECT_EQ(read.size(), 318108u);
  EXPECT_EQ(Fingerprint(read), 17426462434103342858u);
}

TEST(Encoding, BytesThatAreNoGb18030BecomeReplacementCharacters) {
  EXPECT_EQ(Gb18030ToUtf8("a\xFF"
                          "b"),
            "a\uFFFDb");
  EXPECT_EQ(Gb18030ToUtf8("a\x81"), "a\uFFFD");  // a lead byte with nothing after it
  // A value cut inside a four-byte character keeps what follows its lead byte, as the
  // Windows profile API reads it.
  EXPECT_EQ(Gb18030ToUtf8("x\x95\x32\x90"), "x\uFFFD2\uFFFD");
  EXPECT_EQ(Gb18030ToUtf8("key\x81\x30"), "key\uFFFD0");
}

// A C library without its conversion modules: ASCII still reads and writes as it is, other
// characters read as U+FFFD each, and a text beyond ASCII cannot be written at all.
TEST(Encoding, WithoutAConverterAsciiStaysAndNothingElseIsWritten) {
  SetGb18030ConverterMissingForTesting(true);
  EXPECT_EQ(Gb18030ToUtf8("2015063000000001"), "2015063000000001");
  EXPECT_EQ(Gb18030ToUtf8("id\xD6\xD0\x81\x30\x8B\x32z\x80"), "id\uFFFD\uFFFDz€");
  EXPECT_EQ(Utf8ToGb18030("key 123"), "key 123");
  EXPECT_EQ(Utf8ToGb18030("中文"), std::nullopt);
  EXPECT_EQ(Utf8ToGb18030("a€"), std::nullopt);
  SetGb18030ConverterMissingForTesting(false);
  EXPECT_EQ(Utf8ToGb18030("中文"), "\xD6\xD0\xCE\xC4");
}

}  // namespace
}  // namespace sorvel::text

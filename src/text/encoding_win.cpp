// GB18030 conversions on Windows: code page 936 (what the Windows profile API itself writes)
// for the one- and two-byte codes, and gb18030_forms.h for the rest, with the replacement
// rules of encoding.h. Code page 54936 is not used: Wine, under which the tests run, has none,
// and the result is the Linux program's GB18030 byte for byte.
#include "text/encoding.h"

#include <windows.h>

#include <optional>

#include "text/gb18030_forms.h"
#include "text/gb18030_platform.h"

namespace sorvel::text {
namespace {

constexpr UINT kGbk = 936;

bool IsLeadByte(unsigned char b) {
  return b >= 0x81 && b <= 0xFE;
}
bool IsDigitByte(unsigned char b) {
  return b >= 0x30 && b <= 0x39;
}
bool IsTwoByteTrail(unsigned char b) {
  return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

// The code page 936 character of two bytes; nullopt when it has none.
std::optional<char16_t> FromGbk(std::string_view twoBytes) {
  wchar_t unit = 0;
  if (MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, twoBytes.data(), 2, &unit, 1) != 1)
    return std::nullopt;
  return static_cast<char16_t>(unit);
}

// The code page 936 bytes of a character of the Basic Multilingual Plane when they are two and
// GB18030 gives them the same character.
std::optional<std::string> ToGbk(char32_t codePoint) {
  const auto unit = static_cast<wchar_t>(codePoint);
  char bytes[4] = {};
  BOOL usedDefault = FALSE;
  const int length =
      WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, &unit, 1, bytes, 4, nullptr, &usedDefault);
  if (length != 2 || usedDefault)
    return std::nullopt;
  std::string form(bytes, 2);
  if (Gb18030TwoByteCharacter(form))
    return std::nullopt;  // GB18030 has another character there
  return form;
}

std::optional<std::string> ShortForm(char32_t codePoint) {
  if (const auto form = Gb18030TwoByteForm(codePoint))
    return form;
  if (codePoint < 0x10000)
    return ToGbk(codePoint);
  return std::nullopt;
}

struct Decoded {
  std::optional<char32_t> character;  // nullopt: the bytes are no character
  std::size_t length = 1;
};

// The character at `i` (a byte of 0x80 or above); a fault takes one byte, a sequence cut off
// by the end of the text too.
Decoded DecodeAt(std::string_view s, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const std::size_t left = s.size() - i;
  if (at(0) == 0x80)
    return {U'€', 1};  // code page 936's single byte for it
  if (!IsLeadByte(at(0)))
    return {std::nullopt, 1};
  if (left == 1)
    return {std::nullopt, 1};
  if (IsTwoByteTrail(at(1))) {
    const std::string_view two = s.substr(i, 2);
    if (const auto character = Gb18030TwoByteCharacter(two))
      return {character, 2};
    if (const auto unit = FromGbk(two))
      return {*unit, 2};
    return {std::nullopt, 1};
  }
  if (!IsDigitByte(at(1)))
    return {std::nullopt, 1};
  if (left < 4)
    return {std::nullopt, 1};  // cut off: the bytes after the lead byte read on their own
  if (const auto character = Gb18030FourByteCharacter(s.substr(i, 4)))
    return {character, 4};
  return {std::nullopt, 1};
}

}  // namespace

std::optional<std::string> DecodeGb18030(std::string_view gb18030) {
  std::string out;
  out.reserve(gb18030.size() * 2);
  for (std::size_t i = 0; i < gb18030.size();) {
    if (static_cast<unsigned char>(gb18030[i]) < 0x80) {
      out.push_back(gb18030[i++]);
      continue;
    }
    const Decoded decoded = DecodeAt(gb18030, i);
    AppendUtf8(out, decoded.character.value_or(kReplacementCharacter));
    i += decoded.length;
  }
  return out;
}

std::optional<std::string> EncodeGb18030(std::string_view validUtf8) {
  std::string out;
  out.reserve(validUtf8.size());
  for (std::size_t i = 0; i < validUtf8.size();) {
    const Utf8Character c = DecodeUtf8At(validUtf8, i);
    i += c.length;
    if (c.codePoint < 0x80) {
      out.push_back(static_cast<char>(c.codePoint));
    } else if (const auto form = ShortForm(c.codePoint)) {
      out += *form;
    } else if (const auto four = Gb18030FourByteForm(c.codePoint)) {
      out += *four;
    } else {
      out.push_back('?');  // a private-use character GB18030 has no code for, as glibc's
    }
  }
  return out;
}

}  // namespace sorvel::text

// The Unicode conversions, the same on every platform. The GB18030 conversions live in one
// platform file each (encoding_iconv.cpp, encoding_win.cpp).
#include "text/encoding.h"

#include <algorithm>
#include <atomic>

#include "text/encoding_testing.h"
#include "text/gb18030_platform.h"

namespace sorvel::text {
namespace {

std::atomic<bool> converterMissingForTesting{false};

bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::optional<std::string> Decode(std::string_view gb18030) {
  if (converterMissingForTesting.load())
    return std::nullopt;
  return DecodeGb18030(gb18030);
}

std::optional<std::string> Encode(std::string_view validUtf8) {
  if (converterMissingForTesting.load())
    return std::nullopt;
  return EncodeGb18030(validUtf8);
}

// Without a converter: ASCII as it is, and one U+FFFD for each character beyond it, found by
// the shape of GB18030's codes (a lead byte and a trail byte, or lead, digit, lead, digit).
std::string AsciiOfGb18030(std::string_view s) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const auto isLead = [&](std::size_t i) { return i < s.size() && at(i) >= 0x81 && at(i) <= 0xFE; };
  const auto isDigit = [&](std::size_t i) {
    return i < s.size() && at(i) >= 0x30 && at(i) <= 0x39;
  };
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    if (at(i) < 0x80) {
      out.push_back(s[i++]);
      continue;
    }
    AppendUtf8(out, at(i) == 0x80 ? U'€' : kReplacementCharacter);
    if (!isLead(i)) {
      i += 1;
    } else if (isDigit(i + 1) && isLead(i + 2) && isDigit(i + 3)) {
      i += 4;
    } else if (i + 1 < s.size() && at(i + 1) >= 0x40 && at(i + 1) != 0x7F && at(i + 1) != 0xFF) {
      i += 2;
    } else {
      i += 1;
    }
  }
  return out;
}

bool IsHighSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

}  // namespace

Utf8Character DecodeUtf8At(std::string_view text, std::size_t at) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char b = s[at];
  if (b < 0x80)
    return {b, 1, true};
  int need = 0;
  char32_t cp = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    need = 1;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 2;
    cp = b & 0x0F;
    if (b == 0xE0)
      lo = 0xA0;  // no overlong forms
    if (b == 0xED)
      hi = 0x9F;  // no encoded surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 3;
    cp = b & 0x07;
    if (b == 0xF0)
      lo = 0x90;
    if (b == 0xF4)
      hi = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return {kReplacementCharacter, 1, false};
  }
  // A broken sequence is one U+FFFD for its longest valid start.
  std::size_t j = at + 1;
  int got = 0;
  while (got < need && j < text.size()) {
    const unsigned char c = s[j];
    if (c < (got == 0 ? lo : 0x80) || c > (got == 0 ? hi : 0xBF))
      break;
    cp = (cp << 6) | (c & 0x3F);
    ++j;
    ++got;
  }
  if (got != need)
    return {kReplacementCharacter, j - at, false};
  return {cp, j - at, true};
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (IsHighSurrogate(cp) || IsLowSurrogate(cp) || cp > 0x10FFFF)
    cp = kReplacementCharacter;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string ValidUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t validFrom = 0;  // start of the run of valid bytes not yet copied
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const Utf8Character c = DecodeUtf8At(bytes, i);
    if (!c.valid) {
      out.append(bytes.substr(validFrom, i - validFrom));
      AppendUtf8(out, kReplacementCharacter);
      validFrom = i + c.length;
    }
    i += c.length;
  }
  out.append(bytes.substr(validFrom));
  return out;
}

void SetGb18030ConverterMissingForTesting(bool missing) {
  converterMissingForTesting.store(missing);
}

std::string Gb18030ToUtf8(std::string_view gb18030) {
  if (IsAscii(gb18030))
    return std::string(gb18030);
  if (std::optional<std::string> utf8 = Decode(gb18030))
    return std::move(*utf8);
  return AsciiOfGb18030(gb18030);
}

std::optional<std::string> Utf8ToGb18030(std::string_view utf8) {
  if (IsAscii(utf8))
    return std::string(utf8);
  // GB18030 writes € as A2 E3, code page 936 as 0x80: the file keeps code page 936's byte.
  constexpr std::string_view kEuro = "€";
  const std::string valid = ValidUtf8(utf8);
  const std::string_view text = valid;
  std::string out;
  std::size_t pos = 0;
  for (std::size_t euro = text.find(kEuro);; euro = text.find(kEuro, pos)) {
    const std::optional<std::string> part =
        Encode(text.substr(pos, euro == std::string_view::npos ? euro : euro - pos));
    if (!part)
      return std::nullopt;
    out += *part;
    if (euro == std::string_view::npos)
      break;
    out.push_back('\x80');
    pos = euro + kEuro.size();
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Character c = DecodeUtf8At(utf8, i);
    AppendUtf16(out, c.codePoint);
    i += c.length;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 3);
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    if (IsHighSurrogate(c) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    }
    AppendUtf8(out, c);  // a lone surrogate becomes U+FFFD
  }
  return out;
}

}  // namespace sorvel::text

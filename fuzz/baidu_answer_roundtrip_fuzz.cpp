// Property: an answer built from arbitrary translations, written as valid JSON in the ways the
// service or a proxy might write it, reads back as exactly those translations.
//
// The input is split into translations at each 0xFF byte. Bytes below 0x80 stand for
// themselves (control characters and NUL included); 0x80 to 0xFE stand for words and marks
// that have tripped readers before ("dst" inside words, quotes, backslashes, line breaks) and
// for a few characters GBK has or lacks. The first byte also chooses the white space around
// colons and the escape style.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "services/baidu/baidu_answer.h"
#include "text/encoding.h"

namespace {

constexpr std::string_view
    kTokens[] =
        {
            "dst",  "\"dst\":\"", "\"dst\": \"", "midst", "amidst",  "standstill",
            "DST",  "\\",         "\"",          "/",     "\\u4e2d", "%u4e2d",
            "\r\n", "\r",         "\n",          "\t",    "中",      "文",
            "“",    "”",          "，",          "😀",     "é",       "\xEF\xBF\xBF",
            "昞",   "礵",  // their second byte in GBK is a backslash, a "d"
};

struct Style {
  std::string_view beforeColon;
  std::string_view afterColon;
  bool escapeSlash;
  bool escapeNonAscii;
  bool upperHex;
};

Style StyleOf(std::uint8_t b) {
  constexpr std::string_view kSpaces[] = {"", " ", "\t", "\r\n  "};
  return {kSpaces[b & 3], kSpaces[(b >> 2) & 3], (b & 0x10) != 0, (b & 0x20) != 0, (b & 0x40) != 0};
}

std::vector<std::string> Translations(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> pieces(1);
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = data[i];
    if (b == 0xFF)
      pieces.emplace_back();
    else if (b < 0x80)
      pieces.back().push_back(static_cast<char>(b));
    else
      pieces.back() += kTokens[(b - 0x80) % std::size(kTokens)];
  }
  return pieces;
}

// The code points of well-formed UTF-8 (the harness only builds well-formed text).
std::u32string CodePoints(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
    out.push_back(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::string UnicodeEscape(char32_t unit, bool upperHex) {
  char buf[8];
  std::snprintf(buf, sizeof buf, upperHex ? "\\u%04X" : "\\u%04x", static_cast<unsigned>(unit));
  return buf;
}

std::string JsonString(std::string_view utf8, const Style& style) {
  std::string out = "\"";
  for (const char32_t c : CodePoints(utf8)) {
    if (c == '"') {
      out += "\\\"";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == '/') {
      out += style.escapeSlash ? "\\/" : "/";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\b') {
      out += "\\b";
    } else if (c == '\f') {
      out += "\\f";
    } else if (c >= 0x20 && c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x20 || style.escapeNonAscii) {
      if (c >= 0x10000) {
        out += UnicodeEscape(0xD800 + ((c - 0x10000) >> 10), style.upperHex);
        out += UnicodeEscape(0xDC00 + ((c - 0x10000) & 0x3FF), style.upperHex);
      } else {
        out += UnicodeEscape(c, style.upperHex);
      }
    } else {
      std::u16string unit;  // written raw, as UTF-8
      if (c >= 0x10000) {
        unit.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        unit.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
      } else {
        unit.push_back(static_cast<char16_t>(c));
      }
      out += sorvel::text::Utf16ToUtf8(unit);
    }
  }
  return out + "\"";
}

// What the reader should make of one translation, worked out independently of it: NULs gone,
// every line break (CR LF, CR, LF) as CR LF, a lone CR at the very end dropped.
std::string Expected(std::string_view utf8) {
  std::string withoutNul;
  for (const char c : utf8) {
    if (c != '\0')
      withoutNul.push_back(c);
  }
  std::string lines;
  for (std::size_t i = 0; i < withoutNul.size(); ++i) {
    if (withoutNul[i] == '\r' && i + 1 < withoutNul.size() && withoutNul[i + 1] == '\n')
      continue;  // the LF writes the break
    if (withoutNul[i] == '\r' && i + 1 == withoutNul.size())
      break;
    if (withoutNul[i] == '\r' || withoutNul[i] == '\n')
      lines += "\r\n";
    else
      lines.push_back(withoutNul[i]);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Style style = StyleOf(size > 0 ? data[0] : 0);
  const std::vector<std::string> translations =
      Translations(data + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);

  const auto key = [&](std::string_view name) {
    return "\"" + std::string(name) + "\"" + std::string(style.beforeColon) + ":" +
           std::string(style.afterColon);
  };
  std::string answer =
      "{" + key("from") + "\"en\"," + key("to") + "\"zh\"," + key("trans_result") + "[";
  std::string expected;
  for (std::size_t i = 0; i < translations.size(); ++i) {
    if (i > 0) {
      answer += ",";
      expected += "\r\n";
    }
    answer += "{" + key("src") + JsonString(translations[i], style) + "," + key("dst") +
              JsonString(translations[i], style) + "}";
    expected += Expected(translations[i]);
  }
  answer += "]}";

  // The answer reaches the reader as the UTF-8 bytes the service sent, as the form POST hands
  // them on.
  if (!sorvel::services::IsWholeBaiduAnswer(answer) || sorvel::services::BaiduErrorCode(answer))
    __builtin_trap();
  if (sorvel::services::ExtractBaiduTranslation(answer) != expected)
    __builtin_trap();
  return 0;
}

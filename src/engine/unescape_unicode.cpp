#include "engine/unescape_unicode.h"

#include "text/encoding.h"

namespace sorvel::engine {
namespace {

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9')
    return c - u'0';
  if (c >= u'a' && c <= u'f')
    return c - u'a' + 10;
  if (c >= u'A' && c <= u'F')
    return c - u'A' + 10;
  return -1;
}

// The code unit named by four hexadecimal digits, or -1 when one of them is not a digit.
long ReadCodeUnit(std::u16string_view digits) {
  long value = 0;
  for (const char16_t c : digits) {
    const int digit = HexValue(c);
    if (digit < 0)
      return -1;
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace

std::string UnescapeUnicode(std::string_view text) {
  if (text.empty())
    return {};
  const std::u16string in = text::GbkToUtf16(text);
  const char16_t escape = in.find(u"\\u") != std::u16string::npos ? u'\\' : u'%';
  std::u16string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size();) {
    if (in[i] != escape || i + 1 >= in.size()) {
      out.push_back(in[i++]);
      continue;
    }
    if (in[i + 1] != u'u') {
      // Kept as a pair, so a doubled escape character protects the one after it.
      out.push_back(in[i]);
      out.push_back(in[i + 1]);
      i += 2;
      continue;
    }
    if (i + 6 > in.size()) {
      i += 2;  // a cut-off escape: neither the escape nor the "u" is put out
      continue;
    }
    const long unit = ReadCodeUnit(std::u16string_view(in).substr(i + 2, 4));
    if (unit < 0) {
      // Not an escape after all ("%used", "\user"): kept, so no text is lost.
      out.push_back(in[i]);
      out.push_back(in[i + 1]);
      i += 2;
      continue;
    }
    out.push_back(static_cast<char16_t>(unit));
    i += 6;
  }
  // A NUL is dropped rather than ending the text there: everything after it stays.
  std::erase(out, u'\0');
  return text::Utf16ToGbk(out);
}

}  // namespace sorvel::engine

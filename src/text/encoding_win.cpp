// Code page 936 conversions through the Windows converters. The whole text goes through
// in one call when it converts cleanly; only a text with a fault is walked character by
// character, so that the replacement rules are exactly those of the iconv module (see
// encoding.h) rather than whatever defaults the system's tables carry.
#include "text/encoding.h"

#include <windows.h>

#include <climits>

namespace sorvel::text {
namespace {

constexpr UINT kGbk = 936;
constexpr char16_t kReplacement = u'\uFFFD';

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// Appends the strict conversion of `bytes`; false (nothing appended) when any byte is
// invalid or unassigned in code page 936.
bool AppendStrictFromGbk(std::u16string& out, const char* bytes, int size) {
  const int need = MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, bytes, size, nullptr, 0);
  if (need <= 0)
    return false;
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(need));
  MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, bytes, size,
                      reinterpret_cast<wchar_t*>(out.data() + at), need);
  return true;
}

// Appends the conversion of `units`; false (nothing appended) when a character has no
// exact counterpart in code page 936 (no best-fit look-alikes either).
bool AppendStrictToGbk(std::string& out, const char16_t* units, int size) {
  const auto* wide = reinterpret_cast<const wchar_t*>(units);
  BOOL usedDefault = FALSE;
  const int need = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide, size, nullptr, 0, nullptr,
                                       &usedDefault);
  if (need <= 0 || usedDefault)
    return false;
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(need));
  WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide, size, out.data() + at, need, nullptr,
                      nullptr);
  return true;
}

bool FitsInt(std::size_t size) {
  return size <= static_cast<std::size_t>(INT_MAX);
}

bool IsGbkLeadByte(unsigned char b) {
  return b >= 0x81 && b <= 0xFE;
}
bool IsGbkTrailByte(unsigned char b) {
  return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

}  // namespace

std::u16string GbkToUtf16(std::string_view gbk) {
  std::u16string out;
  if (gbk.empty())
    return out;
  if (FitsInt(gbk.size()) && AppendStrictFromGbk(out, gbk.data(), static_cast<int>(gbk.size())))
    return out;
  // A fault somewhere: the offending byte becomes U+FFFD; a valid lead byte with a bad trail
  // byte takes only the lead with it.
  out.reserve(gbk.size());
  const auto* s = reinterpret_cast<const unsigned char*>(gbk.data());
  std::size_t i = 0;
  while (i < gbk.size()) {
    if (s[i] < 0x80) {
      out.push_back(static_cast<char16_t>(s[i]));
      ++i;
      continue;
    }
    const bool pair = IsGbkLeadByte(s[i]) && i + 1 < gbk.size() && IsGbkTrailByte(s[i + 1]);
    if (pair && AppendStrictFromGbk(out, gbk.data() + i, 2)) {
      i += 2;
    } else if (!pair && AppendStrictFromGbk(out, gbk.data() + i, 1)) {
      ++i;
    } else {
      out.push_back(kReplacement);
      ++i;
    }
  }
  return out;
}

std::string Utf16ToGbk(std::u16string_view utf16) {
  std::string out;
  if (utf16.empty())
    return out;
  if (FitsInt(utf16.size()) && AppendStrictToGbk(out, utf16.data(), static_cast<int>(utf16.size())))
    return out;
  // A character the code page lacks (or a lone surrogate) becomes the default character '?',
  // one for each character, a surrogate pair included.
  out.reserve(utf16.size() * 2);
  std::size_t i = 0;
  while (i < utf16.size()) {
    const std::size_t units =
        IsHighSurrogate(utf16[i]) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1]) ? 2 : 1;
    const bool lone = units == 1 && (IsHighSurrogate(utf16[i]) || IsLowSurrogate(utf16[i]));
    if (lone || !AppendStrictToGbk(out, utf16.data() + i, static_cast<int>(units)))
      out.push_back('?');
    i += units;
  }
  return out;
}

}  // namespace sorvel::text

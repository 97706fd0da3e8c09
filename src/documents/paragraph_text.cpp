/*
 * Scans UTF-8 text for ideographs and flattens text to one line of valid UTF-8.
 */
#include "documents/paragraph_text.h"

#include "text/encoding.h"

namespace sorvel::documents {
namespace {

// CJK Unified Ideographs, Extension A, compatibility ideographs and Extensions B to F; kana and
// punctuation do not count.
bool IsIdeograph(char32_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x2EBEF);
}

}  // namespace

bool HasChineseText(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const text::Utf8Character c = text::DecodeUtf8At(text, at);
    if (IsIdeograph(c.codePoint))
      return true;
    at += c.length;
  }
  return false;
}

std::string OneLineText(std::string_view text) {
  const std::string valid = text::ValidUtf8(text);
  std::string clean;
  clean.reserve(valid.size());
  // Filtering byte by byte is sound here: every byte of a multi-byte UTF-8 sequence is 0x80 or
  // above.
  for (char c : valid) {
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
      continue;
    clean += c;
  }
  return clean;
}

}  // namespace sorvel::documents

#include "text/byte_text.h"

#include "text/ascii_text.h"

namespace sorvel::text {
namespace {

// Compares needle with text at pos; letters fold only where they stand as characters of
// their own in the needle, never as the second byte of a pair.
bool MatchesAt(std::string_view text, std::size_t pos, std::string_view needle, bool ignoreCase) {
  if (!ignoreCase)
    return text.compare(pos, needle.size(), needle) == 0;
  bool trail = false;
  for (std::size_t i = 0; i < needle.size(); ++i) {
    const char a = text[pos + i];
    const char b = needle[i];
    if (trail) {
      if (a != b)
        return false;
      trail = false;
    } else {
      if (ToLowerAscii(a) != ToLowerAscii(b))
        return false;
      trail = IsLeadByte(b);
    }
  }
  return true;
}

// A match must not take half of a two-byte character with it at its end.
bool EndsOnBoundary(std::string_view text, std::size_t pos, std::size_t length) {
  const std::size_t end = pos + length;
  while (pos < end)
    pos += CharacterBytes(text[pos]);
  return pos == end || end == text.size();
}

// Search starting at a position known to be a character boundary.
std::size_t FindFromBoundary(std::string_view text, std::string_view needle, std::size_t pos,
                             bool ignoreCase) {
  if (needle.empty() || needle.size() > text.size())
    return std::string_view::npos;
  const std::size_t last = text.size() - needle.size();
  while (pos <= last) {
    if (MatchesAt(text, pos, needle, ignoreCase) && EndsOnBoundary(text, pos, needle.size())) {
      return pos;
    }
    pos += CharacterBytes(text[pos]);
  }
  return std::string_view::npos;
}

// The first character boundary at or after `from`, walking from a known boundary.
std::size_t BoundaryAtOrAfter(std::string_view text, std::size_t boundary, std::size_t from) {
  while (boundary < from && boundary < text.size()) {
    boundary += CharacterBytes(text[boundary]);
  }
  return boundary < text.size() ? boundary : text.size();
}

template <typename IsSpace>
std::string TrimIf(std::string_view text, IsSpace isSpace) {
  auto width = [&](std::size_t pos) -> std::size_t {
    return (IsLeadByte(text[pos]) && pos + 1 < text.size()) ? 2 : 1;
  };
  auto spaceAt = [&](std::size_t pos) {
    return width(pos) == 1 ? isSpace(text[pos]) : (text[pos] == '\xA1' && text[pos + 1] == '\xA1');
  };
  std::size_t begin = 0;
  while (begin < text.size() && spaceAt(begin))
    begin += width(begin);
  // Walk forward to find the end, so that a space pair is only taken where it is one character.
  std::size_t end = begin;
  for (std::size_t pos = begin; pos < text.size();) {
    const bool space = spaceAt(pos);
    pos += width(pos);
    if (!space)
      end = pos;
  }
  return std::string(text.substr(begin, end - begin));
}

}  // namespace

std::size_t FindText(std::string_view text, std::string_view needle, std::size_t from,
                     bool ignoreCase) {
  return FindFromBoundary(text, needle, BoundaryAtOrAfter(text, 0, from), ignoreCase);
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to,
                       bool ignoreCase) {
  if (from.empty())
    return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (true) {
    const std::size_t hit = FindFromBoundary(text, from, pos, ignoreCase);
    if (hit == std::string_view::npos)
      break;
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

std::vector<std::string> SplitText(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  if (separator.empty()) {
    pieces.emplace_back(text);
    return pieces;
  }
  std::size_t pos = 0;
  while (true) {
    const std::size_t hit = FindFromBoundary(text, separator, pos, false);
    if (hit == std::string_view::npos)
      break;
    pieces.emplace_back(text.substr(pos, hit - pos));
    pos = hit + separator.size();
  }
  pieces.emplace_back(text.substr(pos));
  return pieces;
}

std::string TrimSpaces(std::string_view text) {
  return TrimIf(text, [](char c) { return c == ' '; });
}

std::string TrimWhiteSpace(std::string_view text) {
  return TrimIf(text, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

std::string TextBetween(std::string_view text, std::string_view left, std::string_view right,
                        int start, bool ignoreCase) {
  // "#引号" in GBK: '#', 引 (D2 FD), 号 (BA C5).
  static constexpr std::string_view kQuotePlaceholder = "#\xD2\xFD\xBA\xC5";
  const std::string l = ReplaceAll(left, kQuotePlaceholder, "\"");
  const std::string r = ReplaceAll(right, kQuotePlaceholder, "\"");
  const std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
  const std::size_t p = FindText(text, l, from, ignoreCase);
  if (p == std::string_view::npos)
    return {};
  const std::size_t begin = p + l.size();
  const std::size_t q = FindFromBoundary(text, r, begin, ignoreCase);
  if (q == std::string_view::npos)
    return {};
  return std::string(text.substr(begin, q - begin));
}

}  // namespace sorvel::text

#pragma once
// Searching and editing byte text in GBK.
//
// A byte of 0x80 or above and the byte after it form one character, so a match never
// starts on the second byte of such a pair. Positions are 0-based byte offsets.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sorvel::text {

inline bool IsLeadByte(char c) {
  return static_cast<unsigned char>(c) >= 0x80;
}

// How many bytes the character that starts with `c` takes: 2 after a lead byte, else 1.
inline std::size_t CharacterBytes(char c) {
  return IsLeadByte(c) ? 2u : 1u;
}

// First occurrence of needle at a character boundary at or after `from`, or npos.
// With ignoreCase, ASCII letters match regardless of case (never the second byte of a pair).
std::size_t FindText(std::string_view text, std::string_view needle, std::size_t from = 0,
                     bool ignoreCase = false);

inline bool ContainsText(std::string_view text, std::string_view needle, bool ignoreCase = false) {
  return FindText(text, needle, 0, ignoreCase) != std::string_view::npos;
}

// Every occurrence of `from`, left to right, replaced by `to`.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to,
                       bool ignoreCase = false);

// The stretches before, between and after every occurrence of the separator; an empty
// text gives one empty piece. Callers drop the pieces they do not want.
std::vector<std::string> SplitText(std::string_view text, std::string_view separator);

// Removes ASCII spaces (0x20) and full-width spaces (0xA1 0xA1) at both ends.
std::string TrimSpaces(std::string_view text);

// Removes every kind of white space a pasted credential may carry at its ends: ASCII
// spaces, tabs, CR, LF and full-width spaces.
std::string TrimWhiteSpace(std::string_view text);

// The text between the first `left` found from `start` (1-based; below 1 means the start)
// and the first `right` after it; empty when either is missing. "#引号" in a marker stands
// for a double quote.
std::string TextBetween(std::string_view text, std::string_view left, std::string_view right,
                        int start = 0, bool ignoreCase = false);

}  // namespace sorvel::text

#pragma once
// A fake translation engine for the fake services (SetTranslation) that gives every line back
// as it came, but mangled the way real engines mangle tokens they do not know, one switch for
// each way. A "word" is a run of ASCII letters and digits (a stand-in, an abbreviation, a
// number); each switch acts on the words of a line:
//   spacesInside          a space between a letter and a digit and after the first letter
//                         ("ZQ7X" -> "Z Q 7 X")
//   spacesAround          a space on both sides of every word
//   otherCase             every letter in lower case
//   fullWidthPunctuation  ASCII punctuation as its full-width form (（），：；．［］％)
//   translateFirst        the first word of the line replaced by Chinese ("标记")
//   duplicateFirst        the first word of the line written twice
//   dropFirst             the first word of the line left out
//   moveFirst             the first word of the line moved to the line's end

#include <string>
#include <string_view>

namespace sorvel::testing {

struct Mangling {
  bool spacesInside = false;
  bool spacesAround = false;
  bool otherCase = false;
  bool fullWidthPunctuation = false;
  bool translateFirst = false;
  bool duplicateFirst = false;
  bool dropFirst = false;
  bool moveFirst = false;
};

// The line with the switched-on manglings done.
std::string Mangle(std::string_view line, const Mangling& mangling);

}  // namespace sorvel::testing

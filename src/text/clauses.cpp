#include "text/clauses.h"

#include "text/overlap.h"

namespace sorvel::text {
namespace {

bool IsWideClauseMark(char16_t c) {
  return c == u'，' || c == u'：';
}

bool IsAsciiClauseMark(char16_t c) {
  return c == u',' || c == u':';
}

// A character that makes a clause of what follows the mark: not white space, not a mark.
bool IsContent(char16_t c) {
  switch (c) {
    case u'，':
    case u'：':
    case u',':
    case u':':
    case u'。':
    case u'！':
    case u'？':
    case u'；':
    case u'…':
    case u'.':
    case u'!':
    case u'?':
    case u';':
      return false;
    default:
      return !IsOverlapSpace(c);
  }
}

std::size_t ClausesOf(std::u16string_view text, TextSpan sentence,
                      std::span<const TextSpan>& kept) {
  std::size_t clauses = 1;
  bool pending = false;  // a mark seen, its clause not begun yet
  for (std::size_t at = sentence.start; at < sentence.end; ++at) {
    while (!kept.empty() && kept.front().end <= at)
      kept = kept.subspan(1);
    const bool inKept = !kept.empty() && kept.front().start <= at;
    const char16_t c = text[at];
    if (pending && IsContent(c)) {
      ++clauses;
      pending = false;
    }
    if (inKept)
      continue;
    if (IsWideClauseMark(c) ||
        (IsAsciiClauseMark(c) && at + 1 < sentence.end && IsOverlapSpace(text[at + 1])))
      pending = true;
  }
  return clauses;
}

}  // namespace

std::size_t CountClauses(std::u16string_view text, std::span<const TextSpan> sentences,
                         std::span<const TextSpan> kept) {
  std::size_t clauses = 0;
  for (const TextSpan& sentence : sentences)
    clauses += ClausesOf(text, sentence, kept);
  return clauses;
}

}  // namespace sorvel::text

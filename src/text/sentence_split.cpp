#include "text/sentence_split.h"

#include <string>
#include <utility>

#include "text/overlap.h"

namespace sorvel::text {
namespace {

bool IsLineBreak(char16_t c) {
  return c == u'\n' || c == u'\r';
}

bool IsWideEnd(char16_t c) {
  switch (c) {
    case u'。':
    case u'！':
    case u'？':
    case u'；':
    case u'…':
      return true;
    default:
      return false;
  }
}

bool IsAsciiEnd(char16_t c) {
  return c == u'.' || c == u'!' || c == u'?' || c == u';';
}

bool IsClosing(char16_t c) {
  switch (c) {
    case u'”':
    case u'’':
    case u'」':
    case u'』':
    case u'）':
    case u'】':
    case u'》':
    case u'〉':
    case u'〕':
    case u'］':
    case u'｝':
    case u')':
    case u']':
    case u'}':
    case u'"':
    case u'\'':
      return true;
    default:
      return false;
  }
}

bool IsAsciiAlphanumeric(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Sentence ends are all in the basic plane, so no surrogate is ever taken for one; white
// space is judged by the marking's own rule.
bool IsSpaceUnit(char16_t c) {
  return IsOverlapSpace(c);
}

bool IsAsciiLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

char16_t Lower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// The full stop at `dot` closes an abbreviation that a sentence goes on after (et al., e.g.,
// Fig. 3) or an initial before a name (Z. Wang).
bool ClosesAbbreviation(std::u16string_view text, std::size_t dot) {
  std::size_t begin = dot;
  while (begin > 0 && (IsAsciiLetter(text[begin - 1]) || text[begin - 1] == u'.'))
    --begin;
  while (begin < dot && text[begin] == u'.')
    ++begin;
  if (begin == dot)
    return false;
  std::u16string word;
  for (std::size_t at = begin; at < dot; ++at)
    word += Lower(text[at]);
  static constexpr std::u16string_view kAbbreviations[] = {
      u"al", u"e.g", u"i.e", u"cf", u"fig", u"figs", u"eq",  u"eqs", u"tab",
      u"no", u"nos", u"vs",  u"pp", u"vol", u"vols", u"ref", u"refs"};
  for (std::u16string_view abbreviation : kAbbreviations) {
    if (word == abbreviation)
      return true;
  }
  // An initial: one capital, then a capital after the space (Z. Wang, J. R. Smith).
  if (dot - begin == 1 && text[begin] >= u'A' && text[begin] <= u'Z') {
    std::size_t next = dot + 1;
    while (next < text.size() && text[next] == u' ')
      ++next;
    return next > dot + 1 && next < text.size() && text[next] >= u'A' && text[next] <= u'Z';
  }
  return false;
}

// A sentence may not end at `cut` when that falls inside a kept item; `kept` holds the items
// not yet passed, offsets in the same text.
bool InsideKeptItem(std::span<const TextSpan>& kept, std::size_t cut) {
  while (!kept.empty() && kept.front().end <= cut)
    kept = kept.subspan(1);
  return !kept.empty() && kept.front().start < cut;
}

std::vector<TextSpan> Sentences(std::u16string_view paragraph, std::span<const TextSpan> kept,
                                std::size_t base) {
  std::vector<TextSpan> sentences;
  std::size_t at = 0;
  while (at < paragraph.size() && IsSpaceUnit(paragraph[at]))
    ++at;
  std::size_t last = paragraph.size();
  while (last > at && IsSpaceUnit(paragraph[last - 1]))
    --last;
  std::size_t start = at;
  while (at < last) {
    const char16_t c = paragraph[at];
    if (!IsWideEnd(c) && !IsAsciiEnd(c)) {
      ++at;
      continue;
    }
    // The whole run of ends, then the closing marks after it.
    std::size_t end = at;
    bool wide = false;
    while (end < last && (IsWideEnd(paragraph[end]) || IsAsciiEnd(paragraph[end]))) {
      wide = wide || IsWideEnd(paragraph[end]);
      ++end;
    }
    const bool singleDot = c == u'.' && end == at + 1;
    while (end < last && IsClosing(paragraph[end]))
      ++end;
    if (InsideKeptItem(kept, base + end) ||
        (!wide && end < last && IsAsciiAlphanumeric(paragraph[end])) ||
        (singleDot && ClosesAbbreviation(paragraph, at))) {
      at = end;
      continue;
    }
    // The white space up to the next sentence goes with this one.
    while (end < last && IsSpaceUnit(paragraph[end]))
      ++end;
    sentences.push_back({start, end});
    start = at = end;
  }
  if (start < last)
    sentences.push_back({start, last});
  return sentences;
}

}  // namespace

std::vector<TextSpan> SplitSentences(std::u16string_view paragraph,
                                     std::span<const TextSpan> kept) {
  return Sentences(paragraph, kept, 0);
}

std::vector<TextParagraph> SplitParagraphs(std::u16string_view text,
                                           std::span<const TextSpan> kept) {
  std::vector<TextParagraph> paragraphs;
  std::size_t lineStart = 0;
  while (lineStart <= text.size()) {
    std::size_t lineEnd = lineStart;
    while (lineEnd < text.size() && !IsLineBreak(text[lineEnd]))
      ++lineEnd;
    const std::u16string_view line = text.substr(lineStart, lineEnd - lineStart);
    std::vector<TextSpan> sentences = Sentences(line, kept, lineStart);
    if (!sentences.empty()) {
      for (TextSpan& sentence : sentences) {
        sentence.start += lineStart;
        sentence.end += lineStart;
      }
      TextParagraph paragraph;
      paragraph.span = {sentences.front().start, sentences.back().end};
      paragraph.sentences = std::move(sentences);
      paragraphs.push_back(std::move(paragraph));
    }
    if (lineEnd == text.size())
      break;
    lineStart = lineEnd + 1;
  }
  return paragraphs;
}

}  // namespace sorvel::text

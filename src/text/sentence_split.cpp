#include "text/sentence_split.h"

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

}  // namespace

std::vector<TextSpan> SplitSentences(std::u16string_view paragraph) {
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
    while (end < last && IsClosing(paragraph[end]))
      ++end;
    if (!wide && end < last && IsAsciiAlphanumeric(paragraph[end])) {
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

std::vector<TextParagraph> SplitParagraphs(std::u16string_view text) {
  std::vector<TextParagraph> paragraphs;
  std::size_t lineStart = 0;
  while (lineStart <= text.size()) {
    std::size_t lineEnd = lineStart;
    while (lineEnd < text.size() && !IsLineBreak(text[lineEnd]))
      ++lineEnd;
    const std::u16string_view line = text.substr(lineStart, lineEnd - lineStart);
    std::vector<TextSpan> sentences = SplitSentences(line);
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

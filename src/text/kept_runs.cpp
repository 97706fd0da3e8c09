#include "text/kept_runs.h"

#include <string>

#include "text/encoding.h"

namespace sorvel::text {

namespace {

// Every technical item starts with a character below U+3000 (Latin, Greek, digits, signs,
// brackets, sub- and superscripts) or a full-width opening bracket: a passage of ideographs
// and Chinese punctuation has none, and is not converted to be searched.
bool MayHoldTechnicalItems(std::u16string_view text) {
  for (const char16_t c : text) {
    if ((c < 0x3000 && c != u' ' && c != u'\r' && c != u'\n' && c != u'\t') || c == u'\uFF08')
      return true;
  }
  return false;
}

}  // namespace

std::vector<TextSpan> FindKeptRuns(std::u16string_view text, const KeepRules& rules) {
  if (rules.terms.empty() && (!rules.technical || !MayHoldTechnicalItems(text)))
    return {};
  const std::string utf8 = Utf16ToUtf8(text);
  const std::vector<KeptSpan> spans = FindKeptItems(utf8, rules);
  std::vector<TextSpan> runs;
  runs.reserve(spans.size());
  // One walk through the text turns the byte offsets (in order) into UTF-16 offsets.
  std::size_t byte = 0;
  std::size_t unit = 0;
  auto advanceTo = [&](std::size_t target) {
    while (byte < target) {
      const Utf8Character c = DecodeUtf8At(utf8, byte);
      byte += c.length;
      unit += c.codePoint > 0xFFFF ? 2 : 1;
    }
    return unit;
  };
  for (const KeptSpan& span : spans) {
    const std::size_t start = advanceTo(span.begin);
    runs.push_back({start, advanceTo(span.end)});
  }
  return runs;
}

}  // namespace sorvel::text

#include "services/sogou/sogou_answer.h"

#include "services/common/json_string.h"
#include "services/common/leg_notices.h"
#include "text/byte_text.h"

namespace sorvel::services {

namespace {

constexpr std::string_view kBlanks = " \t\r\n";

std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
  const std::size_t next = text.find_first_not_of(kBlanks, pos);
  return next == std::string_view::npos ? text.size() : next;
}

// Where the first "dit" key's colon is followed by a string: the position after the string's
// opening quote; npos when there is none. With `anyValue`, the position of whatever follows
// the colon.
std::size_t DitValueStart(std::string_view answer, bool anyValue) {
  constexpr std::string_view kKey = "\"dit\"";
  for (std::size_t key = answer.find(kKey); key != std::string_view::npos;
       key = answer.find(kKey, key + 1)) {
    std::size_t pos = SkipBlanks(answer, key + kKey.size());
    if (pos >= answer.size() || answer[pos] != ':')
      continue;  // the word "dit" as a value, not the key
    pos = SkipBlanks(answer, pos + 1);
    if (anyValue)
      return pos;
    if (pos < answer.size() && answer[pos] == '"')
      return pos + 1;
  }
  return std::string_view::npos;
}

// The first quote at or after `from` that is followed by a comma and then the key (white
// space allowed around the comma); npos when there is none.
std::size_t RightMarker(std::string_view answer, std::size_t from, std::string_view key) {
  for (std::size_t quote = answer.find('"', from); quote != std::string_view::npos;
       quote = answer.find('"', quote + 1)) {
    std::size_t pos = SkipBlanks(answer, quote + 1);
    if (pos >= answer.size() || answer[pos] != ',')
      continue;
    pos = SkipBlanks(answer, pos + 1);
    if (answer.substr(pos, key.size()) == key)
      return quote;
  }
  return std::string_view::npos;
}

}  // namespace

std::string_view SogouValue(std::string_view answer) {
  const std::size_t begin = DitValueStart(answer, false);
  if (begin == std::string_view::npos)
    return {};
  for (const std::string_view right : {"\"from\"", "\"orig_text\""}) {
    const std::size_t end = RightMarker(answer, begin, right);
    if (end != std::string_view::npos && end > begin)
      return answer.substr(begin, end - begin);
  }
  return {};
}

bool SaysEndpointGuarded(int status, std::string_view answer) {
  if (status != 0 && (status < 200 || status > 299))
    return true;
  const std::size_t first = answer.find_first_not_of(kBlanks);
  if (first == std::string_view::npos)
    return false;  // nothing came back: a broken exchange, not a guarded endpoint
  return answer[first] == '<' || DitValueStart(answer, true) == std::string_view::npos;
}

std::string CleanSogouTranslation(Direction direction, std::string_view extracted) {
  std::string cleaned = DecodeJsonString(extracted);
  if (direction == Direction::EnglishToChinese && IsBlankTranslation(cleaned))
    return SogouFailureText();
  return cleaned;
}

bool IsBlankTranslation(std::string_view text) {
  return text::TrimWhiteSpace(text).empty();
}

std::optional<std::string> ReadSogouAnswer(Direction direction, std::string_view utf8Answer,
                                           std::size_t limit) {
  constexpr std::size_t kLongestEscape = 12;  // \ud83d\ude00 is one character
  const std::string_view value = SogouValue(utf8Answer);
  if (value.empty() || value.size() / kLongestEscape > limit)
    return std::nullopt;
  std::string cleaned = CleanSogouTranslation(direction, value);
  if (IsBlankTranslation(cleaned) || cleaned.size() > limit)
    return std::nullopt;
  return cleaned;
}

}  // namespace sorvel::services

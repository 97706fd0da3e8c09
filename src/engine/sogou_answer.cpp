#include "engine/sogou_answer.h"

#include "engine/engine_texts.h"
#include "engine/json_string.h"
#include "text/byte_text.h"

namespace sorvel::engine {

std::string ExtractSogouTranslation(std::string_view answer) {
  constexpr std::string_view kLeft = "\"dit\":\"";
  std::string value = text::TextBetween(answer, kLeft, "\",\"from\"");
  if (value.empty())
    value = text::TextBetween(answer, kLeft, "\",\"orig_text\"");
  return value;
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

}  // namespace sorvel::engine

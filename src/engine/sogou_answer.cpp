#include "engine/sogou_answer.h"

#include "engine/engine_texts.h"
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
  std::string cleaned = text::ReplaceAll(extracted, "\\n", "\r\n");
  if (direction == Direction::EnglishToChinese) {
    cleaned = text::ReplaceAll(cleaned, "\\", "");
    if (cleaned.empty())
      return SogouFailureText();
  }
  return cleaned;
}

}  // namespace sorvel::engine

// The Sogou answer as the endpoint's bytes: "dit" extraction and both cleanings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "services/sogou/sogou_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using sorvel::services::CleanSogouTranslation;
  using sorvel::services::Direction;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string extracted = sorvel::services::ExtractSogouTranslation(bytes);
  if (extracted.size() > bytes.size())
    __builtin_trap();
  // Decoding grows a value only by its raw line breaks turned into CR LF and its invalid bytes
  // into U+FFFD (three bytes).
  if (CleanSogouTranslation(Direction::ChineseToEnglish, extracted).size() > 3 * extracted.size())
    __builtin_trap();
  // The Chinese result is never blank: the failure text stands in for nothing.
  if (sorvel::services::IsBlankTranslation(
          CleanSogouTranslation(Direction::EnglishToChinese, extracted)))
    __builtin_trap();
  return 0;
}

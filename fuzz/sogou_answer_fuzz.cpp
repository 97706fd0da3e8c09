// The Sogou answer: UTF-8 to GBK, "dit" extraction and both cleanings.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/sogou_answer.h"
#include "engine/utf8_conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using sorvel::engine::CleanSogouTranslation;
  using sorvel::engine::Direction;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string answer = sorvel::engine::Utf8ToGbk(bytes);
  const std::string extracted = sorvel::engine::ExtractSogouTranslation(answer);
  if (extracted.size() > answer.size())
    __builtin_trap();
  // Decoding grows a value only by its raw line breaks turned into CR LF.
  if (CleanSogouTranslation(Direction::ChineseToEnglish, extracted).size() > 2 * extracted.size())
    __builtin_trap();
  // The Chinese result is never blank: the failure text stands in for nothing.
  if (sorvel::engine::IsBlankTranslation(
          CleanSogouTranslation(Direction::EnglishToChinese, extracted)))
    __builtin_trap();
  return 0;
}

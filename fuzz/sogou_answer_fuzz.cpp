// The Sogou answer: UTF-8 to GBK, "dit" extraction and both cleanings.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/sogou_answer.h"
#include "engine/utf8_conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string answer = sorvel::engine::Utf8ToGbk(bytes);
  const std::string extracted = sorvel::engine::ExtractSogouTranslation(answer);
  if (extracted.size() > answer.size())
    __builtin_trap();
  (void)sorvel::engine::CleanSogouTranslation(sorvel::engine::Direction::ChineseToEnglish,
                                              extracted);
  (void)sorvel::engine::CleanSogouTranslation(sorvel::engine::Direction::EnglishToChinese,
                                              extracted);
  return 0;
}

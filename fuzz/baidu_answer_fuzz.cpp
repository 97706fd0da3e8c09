// The whole reading of a Baidu answer: cleaning, "dst" extraction and error codes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/baidu_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  const std::string cleaned = sorvel::engine::CleanBaiduAnswer(answer);
  (void)sorvel::engine::ExtractBaiduTranslation(cleaned);
  if (const auto code = sorvel::engine::BaiduErrorCode(cleaned)) {
    (void)sorvel::engine::ClassifyBaiduError(*code);
    (void)sorvel::engine::BaiduErrorMessage(*code);
  }
  return 0;
}

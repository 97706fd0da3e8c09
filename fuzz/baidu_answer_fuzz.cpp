// The whole reading of a Baidu answer: "dst" extraction, error codes, the length bound.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "services/baidu/baidu_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  // Decoding never grows a value by more than an invalid byte turned into U+FFFD (three bytes),
  // and the CR LF between values is paid for by their keys.
  if (sorvel::services::ExtractBaiduTranslation(answer).size() > 3 * size)
    __builtin_trap();
  // A bounded reading stops within one converted run of escapes (4096 units, at most three
  // bytes each) after the bound.
  constexpr std::size_t kLimit = 64;
  if (sorvel::services::ExtractBaiduTranslation(answer, kLimit).size() > kLimit + 3 * 4096 + 16)
    __builtin_trap();
  (void)sorvel::services::IsWholeBaiduAnswer(answer);
  if (const auto code = sorvel::services::BaiduErrorCode(answer)) {
    (void)sorvel::services::ClassifyBaiduError(*code);
    (void)sorvel::services::BaiduErrorMessage(*code);
  }
  return 0;
}

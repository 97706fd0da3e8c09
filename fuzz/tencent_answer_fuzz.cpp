// The Tencent answer as the service's bytes, through the JSON library with its bounds; and the
// request body read back as an answer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "services/common/line_breaks.h"
#include "services/tencent/tencent_answer.h"
#include "text/encoding.h"

namespace {

using sorvel::services::TencentAnswer;

// Valid UTF-8, a line break only as CR LF, no NUL.
bool IsBoxText(std::string_view text) {
  if (sorvel::text::ValidUtf8(text) != text || text.find('\0') != std::string_view::npos)
    return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
      return false;
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
      return false;
  }
  return true;
}

bool IsUsableCode(std::string_view code) {
  if (code == "?")
    return true;
  if (code.empty() || code.size() > 64)
    return false;
  for (const char c : code) {
    const bool letterOrDigit =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit && c != '.')
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using sorvel::services::ReadTencentAnswer;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const TencentAnswer answer = ReadTencentAnswer(bytes);
  switch (answer.kind) {
    case TencentAnswer::Kind::kTranslated:
      // Each byte of the answer gives at most three (an invalid byte becomes U+FFFD).
      if (!IsBoxText(answer.text) || answer.text.size() > 3 * bytes.size())
        __builtin_trap();
      break;
    case TencentAnswer::Kind::kError:
      if (!IsUsableCode(answer.text))
        __builtin_trap();
      break;
    case TencentAnswer::Kind::kUnreadable:
      if (!answer.text.empty())
        __builtin_trap();
      break;
  }

  // The request body escapes any text so that, read back as a translation, it is the text.
  const std::string body =
      sorvel::services::TencentRequestBody(sorvel::services::Direction::ChineseToEnglish, bytes);
  constexpr std::string_view kStart = "{\"SourceText\":";
  if (!body.starts_with(kStart))
    __builtin_trap();
  const std::string echoed = "{\"Response\":{\"TargetText\":" + body.substr(kStart.size()) + "}";
  const TencentAnswer readBack = ReadTencentAnswer(echoed);
  if (readBack.kind != TencentAnswer::Kind::kTranslated ||
      readBack.text != sorvel::services::WithCrLf(sorvel::text::ValidUtf8(bytes)))
    __builtin_trap();
  return 0;
}

#include "engine/utf8_conversion.h"

#include "text/encoding.h"

namespace sorvel::engine {

std::string AnsiToUtf8(std::string_view text) {
  return text::GbkToUtf8(text);
}

std::string Utf8ToGbk(std::string_view bytes) {
  std::string gbk = text::Utf8BytesToGbk(bytes);
  if (const auto nul = gbk.find('\0'); nul != std::string::npos)
    gbk.resize(nul);
  return gbk;
}

}  // namespace sorvel::engine

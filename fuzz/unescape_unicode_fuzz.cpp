// UnescapeUnicode over arbitrary bytes: escapes cut short, surrogates, NUL escapes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/unescape_unicode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string decoded = sorvel::engine::UnescapeUnicode(text);
  // Decoding never grows a text by more than the width of its characters in GBK.
  if (decoded.size() > 2 * size + 2)
    __builtin_trap();
  return 0;
}

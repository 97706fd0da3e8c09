#include "text/count_characters.h"

namespace sorvel::text {

std::int32_t CountCharacters(std::string_view text) {
  const std::size_t n = text.size();
  std::size_t count = n;
  std::size_t p = 0;  // 0-based; the byte at n - 1 is never examined
  while (p + 1 < n) {
    const auto b = static_cast<unsigned char>(text[p]);
    if (b >= 0x80 || b == '\r') {
      --count;
      p += 2;
    } else {
      ++p;
    }
  }
  return static_cast<std::int32_t>(count);
}

std::string CounterText(std::int32_t count) {
  return std::to_string(count) + "\xD7\xD6";  // 字 in GBK
}

}  // namespace sorvel::text

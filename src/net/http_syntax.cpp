#include "net/http_syntax.h"

#include "text/ascii_text.h"

namespace sorvel::net {

bool IsHttpToken(std::string_view text) {
  static constexpr std::string_view kSpecials = "!#$%&'*+-.^_`|~";
  if (text.empty()) {
    return false;
  }
  for (const char c : text) {
    if (!text::IsAsciiAlphanumeric(c) && kSpecials.find(c) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

bool IsWireSafeUrl(std::string_view url) {
  if (url.empty()) {
    return false;
  }
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) {
      return false;
    }
  }
  return true;
}

bool HasHttpScheme(std::string_view url) {
  const std::string lower = text::LowerAscii(url.substr(0, 8));
  return lower.starts_with("http://") || lower.starts_with("https://");
}

bool IsWireSafeValue(std::string_view value) {
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace sorvel::net

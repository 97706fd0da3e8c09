#include "net/response_cookies.h"

#include "text/byte_text.h"

namespace sorvel::net {

std::string NormaliseSetCookie(std::string_view responseHeaders) {
  return text::ReplaceAll(responseHeaders, "Set-Cookie", "Set-Cookie", true);
}

std::string ReturnedCookies(std::string_view returnedHeaders) {
  std::string cookies;
  for (const std::string& line : text::SplitText(returnedHeaders, "\r\n")) {
    if (!text::ContainsText(line, "Set-Cookie")) {
      continue;
    }
    if (text::ContainsText(line, ";")) {
      cookies += text::TrimSpaces(text::TextBetween(line, "Set-Cookie:", ";"));
    } else {
      cookies += text::TrimSpaces(text::ReplaceAll(line, "Set-Cookie:", "", true));
    }
    cookies += "; ";
  }
  cookies.resize(cookies.size() > 2 ? cookies.size() - 2 : 0);
  return cookies;
}

}  // namespace sorvel::net

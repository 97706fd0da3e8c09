// Response headers as the web access client reads them: the Set-Cookie spelling fix, the
// returned cookies, and each line split into name and value at its first colon.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/header_line.h"
#include "net/response_cookies.h"
#include "text/byte_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view headers(reinterpret_cast<const char*>(data), size);
  const std::string normalised = sorvel::net::NormaliseSetCookie(headers);
  if (normalised.size() != headers.size())
    __builtin_trap();
  const std::string cookies = sorvel::net::ReturnedCookies(normalised);
  if (cookies.size() > normalised.size())
    __builtin_trap();
  for (const std::string& line : sorvel::text::SplitText(normalised, "\r\n")) {
    const std::string name = sorvel::net::HeaderLineName(line);
    const std::string value = sorvel::net::HeaderLineValue(line);
    if (name.size() + value.size() > line.size())
      __builtin_trap();
  }
  return 0;
}

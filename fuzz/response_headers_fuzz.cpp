// Header lines as the web access client reads them: name and value split at the first colon.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "net/header_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const auto name = sorvel::net::HeaderLineName(line);
  const auto value = sorvel::net::HeaderLineValue(line);
  if (name.size() + value.size() > size)
    __builtin_trap();
  return 0;
}

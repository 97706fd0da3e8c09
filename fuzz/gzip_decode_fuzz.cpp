// gzip decoding of hostile bodies: never past the bound, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "net/gzip_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kLimit = 1 << 20;
  const auto decoded =
      sorvel::net::GzipDecode(std::string_view(reinterpret_cast<const char*>(data), size), kLimit);
  if (decoded && decoded->size() > kLimit)
    __builtin_trap();
  return 0;
}

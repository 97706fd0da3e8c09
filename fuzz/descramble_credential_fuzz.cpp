// DescrambleCredential of any stored value, and the round trip of any plain credential.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/credential_scrambler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)sorvel::config::DescrambleCredential(text);
  // A plain text without NUL bytes always comes back unchanged.
  const std::string plain(text.substr(0, text.find('\0')));
  if (sorvel::config::DescrambleCredential(sorvel::config::ScrambleCredential(plain)) != plain) {
    __builtin_trap();
  }
  return 0;
}

// The profile-file reader on any file content, and the writer keeping what it does not touch.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "config/profile_file.h"
#include "config/profile_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static const std::string path = "/tmp/sorvel-fuzz-" + std::to_string(::getpid()) + ".ini";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  for (const char* name : {"name", "APPID", "KEY", "Endpoints"}) {
    (void)sorvel::config::ReadProfileString(path, name, name);
  }
  // Setting a value and reading it back gives the value as written.
  const sorvel::config::ProfileEntry entry{"APPID", "APPID", "Zy9Xw8"};
  const std::string edited = sorvel::config::SetProfileValues(text, {&entry, 1});
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(edited.data(), static_cast<std::streamsize>(edited.size()));
  }
  if (sorvel::config::ReadProfileString(path, "APPID", "APPID") != "Zy9Xw8")
    __builtin_trap();
  return 0;
}

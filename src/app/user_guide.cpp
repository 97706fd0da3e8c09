#include "app/user_guide.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <system_error>

namespace sorvel::app {
namespace {

std::filesystem::path Utf8Path(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

bool IsFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// ASCII characters that stand in an address as they are; bytes of other characters are kept
// as UTF-8, which browsers and Qt read back as the same characters.
bool StaysAsIs(unsigned char c) {
  if (c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
    return true;
  return std::string_view("-._~/:@!$&'()*+,;=").find(static_cast<char>(c)) !=
         std::string_view::npos;
}

}  // namespace

std::optional<std::filesystem::path> FindUserGuide(const std::filesystem::path& programFolder) {
  if (programFolder.empty())
    return std::nullopt;
  const std::filesystem::path name = Utf8Path(kUserGuideFileName);
  const std::array<std::filesystem::path, 2> places = {
      programFolder / name,
      (programFolder / ".." / "share" / "doc" / "sorvel" / name).lexically_normal(),
  };
  for (const std::filesystem::path& place : places) {
    if (IsFile(place))
      return place;
  }
  return std::nullopt;
}

std::string FileUrl(const std::filesystem::path& file) {
  // The path as written, with forward slashes where the backslash is the separator (Windows):
  // a generic form would fold a share's two leading separators into one with some standard
  // libraries. Elsewhere a backslash is part of a name and is escaped below.
  std::u8string generic = file.u8string();
  if constexpr (std::filesystem::path::preferred_separator == '\\')
    std::replace(generic.begin(), generic.end(), u8'\\', u8'/');
  // /usr/...: file:///usr/...; C:/...: file:///C:/...; a Windows share //host/share/...:
  // file://host/share/...
  std::string url = generic.starts_with(u8"//")  ? "file:"
                    : generic.starts_with(u8"/") ? "file://"
                                                 : "file:///";
  for (const char8_t c : generic) {
    const auto byte = static_cast<unsigned char>(c);
    if (StaysAsIs(byte)) {
      url += static_cast<char>(byte);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      url += escaped;
    }
  }
  return url;
}

}  // namespace sorvel::app

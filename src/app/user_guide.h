#pragma once
// Where the user guide lives once installed, and the address that opens it (F1 in the main
// window).

#include <filesystem>
#include <optional>
#include <string>

namespace sorvel::app {

// The guide's file name in every release file and in the build folder.
inline constexpr char kUserGuideFileName[] = "使用说明.html";

// The guide of the program in `programFolder`: beside the program (the portable zip, the
// Windows installer, a build folder), else in the documentation folder of the prefix the
// program was installed into (/usr/bin/sorvel: /usr/share/doc/sorvel/). None when neither
// holds it.
std::optional<std::filesystem::path> FindUserGuide(const std::filesystem::path& programFolder);

// A file: address for an absolute path, as browsers and the desktop's "open" take it: the
// path's characters as UTF-8 (a Windows path with forward slashes), only the ASCII characters
// an address cannot hold percent-encoded.
std::string FileUrl(const std::filesystem::path& file);

}  // namespace sorvel::app

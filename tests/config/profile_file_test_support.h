#pragma once
// Helpers shared by the profile-file tests.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace sorvel::config::testing {

// The names in a folder, sorted.
inline std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace sorvel::config::testing

#pragma once
// A fresh folder in the system's temporary folder for one test, removed with everything in it
// at the end, plus small whole-file helpers and what the tests need to know about the
// platform (temp_folder_<platform>.cpp).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sorvel::config::testing {

class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& file, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& file);

// A file of `bytes` bytes that takes (almost) no room on disk.
void MakeSparseFile(const std::filesystem::path& file, std::uintmax_t bytes);

// Expects the file (or folder) to be readable by its owner only, as the platform protects
// it: mode 0600 (a folder 0700) on Linux. On Windows the program sets nothing itself (the
// user's profile is owner-only already), so there is nothing to check.
void ExpectOwnerOnlyFile(const std::filesystem::path& file);
void ExpectOwnerOnlyFolder(const std::filesystem::path& folder);

// The environment variable that names the base of the user's settings folder, and that
// folder for a given base: XDG_CONFIG_HOME and base/sorvel on Linux, APPDATA and base\Sorvel
// on Windows.
extern const char kUserConfigBaseVariable[];
std::filesystem::path UserConfigFolderIn(const std::filesystem::path& base);

// An environment variable's value, and setting (or, with nullopt, removing) it.
std::optional<std::filesystem::path> GetEnvironment(const char* name);
void SetEnvironment(const char* name, const std::optional<std::filesystem::path>& value);

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::filesystem::path>& value)
      : name_(name), old_(GetEnvironment(name)) {
    SetEnvironment(name, value);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() { SetEnvironment(name_, old_); }

 private:
  const char* name_;
  std::optional<std::filesystem::path> old_;
};

}  // namespace sorvel::config::testing

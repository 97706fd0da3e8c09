#pragma once
// A fresh folder under $TMPDIR (else /tmp) for one test, removed with everything in it at
// the end, plus small whole-file helpers.

#include <cstdint>
#include <filesystem>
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

// A file of `bytes` bytes that takes (almost) no room on disk: a hole made by ftruncate.
void MakeSparseFile(const std::filesystem::path& file, std::uintmax_t bytes);

// The permission bits of a file (st_mode & 07777).
unsigned FileMode(const std::filesystem::path& file);

// Permission bits do not stop the superuser; tests that rely on them skip as root.
bool RunningAsRoot();

}  // namespace sorvel::config::testing

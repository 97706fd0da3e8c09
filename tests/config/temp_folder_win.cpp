// The config tests' platform helpers on Windows.
#include <windows.h>

#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>

#include "temp_folder.h"

namespace sorvel::config::testing {

namespace fs = std::filesystem;

const char kUserConfigBaseVariable[] = "APPDATA";

namespace {

// Widens each byte to one wchar_t by value, so only ASCII names come through as written; every
// name passed here is a literal such as "APPDATA".
std::wstring Wide(const char* ascii) {
  return std::wstring(ascii, ascii + std::char_traits<char>::length(ascii));
}

}  // namespace

// Makes a fresh folder under the user's temporary path with a random numeric suffix, trying up to
// 100 names. CreateDirectoryW fails on a name that already exists, so a collision just moves on to
// the next draw, and only a hundred failures throw.
TempFolder::TempFolder() {
  std::wstring base(MAX_PATH + 1, L'\0');
  // GetTempPathW returns the length it wrote without the terminating null, so the resize trims the
  // buffer to exactly the path.
  base.resize(GetTempPathW(static_cast<DWORD>(base.size()), base.data()));
  std::mt19937 generator{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = fs::path(base) / (L"sorvel-config-" + std::to_wstring(generator()));
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

// Whether the volume accepts the sparse flag does not count toward ok. Only opening the file,
// moving the pointer to `bytes` and setting the end there decide success. So a file system without
// sparse support still yields a file of the asked size.
void MakeSparseFile(const fs::path& file, std::uintmax_t bytes) {
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD returned = 0;
  LARGE_INTEGER size{};
  size.QuadPart = static_cast<LONGLONG>(bytes);
  const bool ok =
      handle != INVALID_HANDLE_VALUE &&
      (DeviceIoControl(handle, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr),
       true) &&
      SetFilePointerEx(handle, size, nullptr, FILE_BEGIN) && SetEndOfFile(handle);
  // The handle is closed before the throw, on both the failing and the succeeding path.
  if (handle != INVALID_HANDLE_VALUE)
    CloseHandle(handle);
  if (!ok)
    throw std::runtime_error("cannot make sparse file " + file.string());
}

// On Windows these checks are empty and let any file or folder pass.
void ExpectOwnerOnlyFile(const fs::path&) {}
void ExpectOwnerOnlyFolder(const fs::path&) {}

fs::path UserConfigFolderIn(const fs::path& base) {
  return base / "Sorvel";
}

std::optional<fs::path> GetEnvironment(const char* name) {
  const wchar_t* value = _wgetenv(Wide(name).c_str());
  return value == nullptr ? std::nullopt : std::optional<fs::path>(value);
}

// A nullopt value is passed as an empty string, which removes the variable rather than setting it
// empty.
void SetEnvironment(const char* name, const std::optional<fs::path>& value) {
  // An empty value removes the variable.
  _wputenv_s(Wide(name).c_str(), value ? value->c_str() : L"");
}

}  // namespace sorvel::config::testing

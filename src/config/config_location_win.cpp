// Where Config.ini can live on Windows: the program file's folder, %APPDATA%\Sorvel, and
// write access as the file system sees it (access lists included).
#include <shlobj.h>
#include <windows.h>

#include <cstdlib>
#include <random>

#include "config/config_location.h"
#include "config/config_location_platform.h"

namespace sorvel::config {
namespace {

namespace fs = std::filesystem;

constexpr wchar_t kUserFolderName[] = L"Sorvel";

fs::path RoamingAppDataFolder() {
  // The variable first: it is what the user (and a test) can point elsewhere.
  if (const wchar_t* variable = _wgetenv(L"APPDATA")) {
    const fs::path folder(variable);
    if (folder.is_absolute())
      return folder;
  }
  PWSTR known = nullptr;
  fs::path folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &known)))
    folder = known;
  CoTaskMemFree(known);
  return folder;
}

}  // namespace

fs::path ExecutableFolder() {
  std::wstring name(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0)
      return {};
    if (length < name.size()) {
      name.resize(length);
      return fs::path(name).parent_path();
    }
    if (name.size() >= 32768)  // the longest path Windows has
      return {};
    name.resize(name.size() * 2);
  }
}

// The folder inherits its access list; below the user's profile that is owner-only.
bool MakeOwnerOnlyFolder(const fs::path& folder) {
  return CreateDirectoryW(folder.c_str(), nullptr) != 0;
}

fs::path UserConfigFolder() {
  const fs::path appData = RoamingAppDataFolder();
  return appData.empty() ? fs::path() : appData / kUserFolderName;
}

// Access lists, read-only media and the virtual store make any answer short of a real
// attempt unreliable: a file is made there and removed again at once.
bool IsWritableFolder(const fs::path& folder) {
  std::error_code error;
  if (folder.empty() || !fs::is_directory(folder, error))
    return false;
  thread_local std::mt19937 generator{std::random_device{}()};
  for (int attempt = 0; attempt < 10; ++attempt) {
    const fs::path probe = folder / (L".sorvel-write-test-" + std::to_wstring(generator()));
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS)
      return false;
  }
  return false;
}

}  // namespace sorvel::config

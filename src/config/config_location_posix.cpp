// Where Config.ini can live on POSIX systems: the executable's folder from /proc/self/exe,
// the XDG configuration folder, and write access as the kernel sees it.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "config/config_location.h"
#include "config/config_location_platform.h"

namespace sorvel::config {
namespace {

namespace fs = std::filesystem;

// HOME is tried first if it is set and non-empty. Otherwise the password entry of the real user id
// is used, and if neither gives a folder the result is empty.
fs::path HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0')
    return home;
  std::vector<char> buffer(16 * 1024);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && *found->pw_dir != '\0') {
    return found->pw_dir;
  }
  return {};
}

}  // namespace

fs::path ExecutableFolder() {
  std::error_code error;
  // /proc/self/exe links to the running file. Where it cannot be read, the folder is empty.
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : program.parent_path();
}

bool MakeOwnerOnlyFolder(const fs::path& folder) {
  // An existing folder makes mkdir fail, giving false. The process umask can only narrow 0700.
  return ::mkdir(folder.c_str(), 0700) == 0;
}

fs::path UserConfigFolder() {
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  // A relative or empty XDG_CONFIG_HOME, such as "cfg", is ignored and HOME/.config/sorvel is
  // used.
  if (configHome != nullptr && fs::path(configHome).is_absolute()) {
    return fs::path(configHome) / "sorvel";
  }
  const fs::path home = HomeFolder();
  return home.empty() ? fs::path() : home / ".config" / "sorvel";
}

bool IsWritableFolder(const fs::path& folder) {
  std::error_code error;
  // Making entries in a folder needs both write and search permission. AT_EACCESS checks them with
  // the effective ids.
  return !folder.empty() && fs::is_directory(folder, error) &&
         ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace sorvel::config

#include "config/config_location.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace sorvel::config {
namespace {

namespace fs = std::filesystem;

std::mutex testFolderMutex;
fs::path testProgramFolder;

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

fs::path ProgramConfigFile() {
  const fs::path folder = ProgramFolder();
  return folder.empty() ? fs::path() : folder / kConfigFileName;
}

bool Exists(const fs::path& file) {
  std::error_code error;
  return !file.empty() && fs::exists(file, error);
}

}  // namespace

void SetProgramFolderForTesting(const fs::path& folder) {
  std::lock_guard lock(testFolderMutex);
  testProgramFolder = folder;
}

fs::path ProgramFolder() {
  {
    std::lock_guard lock(testFolderMutex);
    if (!testProgramFolder.empty())
      return testProgramFolder;
  }
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : program.parent_path();
}

fs::path UserConfigFolder() {
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  if (configHome != nullptr && fs::path(configHome).is_absolute()) {
    return fs::path(configHome) / "sorvel";
  }
  const fs::path home = HomeFolder();
  return home.empty() ? fs::path() : home / ".config" / "sorvel";
}

bool IsWritableFolder(const fs::path& folder) {
  std::error_code error;
  return !folder.empty() && fs::is_directory(folder, error) &&
         ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

fs::path ConfigFilePath() {
  const fs::path program = ProgramFolder();
  if (IsWritableFolder(program))
    return program / kConfigFileName;
  const fs::path user = UserConfigFolder();
  if (!user.empty())
    return user / kConfigFileName;
  return program.empty() ? fs::path(kConfigFileName) : program / kConfigFileName;
}

fs::path ConfigReadPath() {
  const fs::path file = ConfigFilePath();
  const fs::path seed = ConfigSeedPath();
  if (!seed.empty() && !Exists(file) && Exists(seed))
    return seed;
  return file;
}

fs::path ConfigSeedPath() {
  const fs::path programFile = ProgramConfigFile();
  return ConfigFilePath() == programFile ? fs::path() : programFile;
}

bool MakeConfigFolder(const fs::path& file) {
  const fs::path folder = file.parent_path();
  if (folder.empty())
    return true;
  std::error_code error;
  if (fs::is_directory(folder, error))
    return true;
  fs::create_directories(folder.parent_path(), error);
  if (::mkdir(folder.c_str(), 0700) == 0)
    return true;
  return errno == EEXIST && fs::is_directory(folder, error);
}

}  // namespace sorvel::config

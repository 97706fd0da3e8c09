/*
 * Decides which Config.ini is read and which is written. ProgramFolder returns the test override,
 * read under a mutex, or else the executable's folder. ConfigFilePath uses that folder when it is
 * writable, then the user's folder, and finally a bare relative name. ConfigReadPath and
 * ConfigSeedPath point back to the program's own file only when writes go elsewhere.
 * MakeConfigFolder builds the parent chain and then makes the last folder owner-only.
 */
#include "config/config_location.h"

#include <mutex>

#include "config/config_location_platform.h"

namespace sorvel::config {
namespace {

namespace fs = std::filesystem;

// The lock lets a test change testProgramFolder while another thread is inside ProgramFolder.
std::mutex testFolderMutex;
fs::path testProgramFolder;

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
  return ExecutableFolder();
}

// For example, a read-only program folder and a user folder of ~/.config/sorvel give
// ~/.config/sorvel/Config.ini; if both folders are unknown, the result is the relative
// "Config.ini".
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
  // This is empty when writes go beside the program, so a save never seeds a file from itself.
  return ConfigFilePath() == programFile ? fs::path() : programFile;
}

bool MakeConfigFolder(const fs::path& file) {
  const fs::path folder = file.parent_path();
  if (folder.empty())
    return true;
  std::error_code error;
  if (fs::is_directory(folder, error))
    return true;
  // Only the ancestors get default permissions. Errors here are ignored, and the owner-only call
  // below decides the result.
  fs::create_directories(folder.parent_path(), error);
  // Another save may have made it meanwhile.
  return MakeOwnerOnlyFolder(folder) || fs::is_directory(folder, error);
}

}  // namespace sorvel::config

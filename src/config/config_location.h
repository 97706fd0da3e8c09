#pragma once
// Where Config.ini lives. Beside the program file, as the program has always kept it; when
// the program's folder cannot be written (an installed program), in the user's
// configuration folder instead, so that a save is never lost. The platform-specific parts
// live in config_location_<platform>.cpp.

#include <filesystem>

namespace sorvel::config {

inline constexpr char kConfigFileName[] = "Config.ini";

// Where Config.ini is written: beside the program file, or in the user's configuration
// folder when the program's folder cannot be written.
std::filesystem::path ConfigFilePath();

// Tests point the program folder elsewhere; an empty path restores the real one.
void SetProgramFolderForTesting(const std::filesystem::path& folder);

// The folder of the program file (or the one set for testing); empty when unknown.
std::filesystem::path ProgramFolder();

// The user's own settings folder; empty when none is known. On Linux $XDG_CONFIG_HOME/sorvel
// when that variable holds an absolute path, else ~/.config/sorvel; on Windows
// %APPDATA%\Sorvel (the roaming application-data folder).
std::filesystem::path UserConfigFolder();

// Whether new files can be made in the folder (it exists and this process may write it).
bool IsWritableFolder(const std::filesystem::path& folder);

// The file settings are read from: ConfigFilePath(), except that while the user's file does
// not exist yet a Config.ini beside a read-only program is read instead (for instance one
// that an administrator put there), so moving to the user's folder loses nothing.
std::filesystem::path ConfigReadPath();

// The file a first save into the user's folder starts from: the Config.ini beside the
// program when settings are kept in the user's folder, else empty.
std::filesystem::path ConfigSeedPath();

// Makes the folder that will hold `file` when it is missing; a folder made here is
// owner-only (0700 on Linux; on Windows it inherits the profile's access list). Returns whether the
// folder exists afterwards.
bool MakeConfigFolder(const std::filesystem::path& file);

}  // namespace sorvel::config

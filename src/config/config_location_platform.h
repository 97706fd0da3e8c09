#pragma once
// What finding Config.ini needs from the platform, one implementation per platform
// (config_location_<platform>.cpp). Internal to the config module. The same file also
// implements UserConfigFolder() and IsWritableFolder(), declared in config_location.h.

#include <filesystem>

namespace sorvel::config {

// The folder of the running program file; empty when it cannot be found.
std::filesystem::path ExecutableFolder();

// Makes one folder (its parent exists) that only this user may enter. Returns false when it
// could not be made; an existing folder also gives false.
bool MakeOwnerOnlyFolder(const std::filesystem::path& folder);

}  // namespace sorvel::config

#pragma once
// Helpers of the tests that are about POSIX facilities (permission bits, the superuser).

#include <filesystem>

namespace sorvel::config::testing {

// The permission bits of a file (st_mode & 07777).
unsigned FileMode(const std::filesystem::path& file);

// Permission bits do not stop the superuser; tests that rely on them skip as root.
bool RunningAsRoot();

}  // namespace sorvel::config::testing

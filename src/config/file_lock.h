#pragma once
// Keeps every other copy of the program, and every other thread of this one, out of
// Config.ini while a read-change-write of it runs. Config.ini itself is replaced by a rename
// on every save, so the lock is held on a small file beside it that is never replaced
// ("Config.ini.lock"). The platform parts live in file_lock_<platform>.cpp (flock on POSIX
// systems, LockFileEx on Windows); a lock is an exclusive one on the whole lock file.

#include <chrono>
#include <cstdint>
#include <filesystem>

namespace sorvel::config {

// The lock file that guards `file`: its name with ".lock" added, in the same folder.
std::filesystem::path LockFileFor(const std::filesystem::path& file);

// How long a lock waits for the copy that holds it. A copy that hangs while holding it must
// not freeze every other one: past this the caller goes on without the lock.
inline constexpr std::chrono::milliseconds kFileLockPatience{5000};

class FileLock {
 public:
  // Takes the lock on `lockFile` (made owner-only when missing), waiting up to `patience`.
  explicit FileLock(const std::filesystem::path& lockFile,
                    std::chrono::milliseconds patience = kFileLockPatience);
  ~FileLock();  // gives it up
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Whether the lock is held: false when the lock file could not be made or opened (a folder
  // that cannot be written) or the holder did not give it up in time.
  bool Held() const { return held_; }

 private:
  std::intptr_t handle_;
  bool held_ = false;
};

// The platform's side (file_lock_<platform>.cpp): a handle of the opened lock file, or
// kNoLockHandle; a lock taken without waiting; closing gives up the lock.
inline constexpr std::intptr_t kNoLockHandle = -1;
std::intptr_t OpenLockFile(const std::filesystem::path& lockFile);
bool TryLockFile(std::intptr_t handle);
void CloseLockFile(std::intptr_t handle);

}  // namespace sorvel::config

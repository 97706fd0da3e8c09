// The lock file on Windows: LockFileEx on its first byte, which separate handles hold apart
// even within one process, so threads of one copy wait for each other as copies do.
#include <windows.h>

#include "config/file_lock.h"

namespace sorvel::config {

std::intptr_t OpenLockFile(const std::filesystem::path& lockFile) {
  HANDLE handle = CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    return kNoLockHandle;
  return reinterpret_cast<std::intptr_t>(handle);
}

bool TryLockFile(std::intptr_t handle) {
  OVERLAPPED at{};
  return LockFileEx(reinterpret_cast<HANDLE>(handle),
                    LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != FALSE;
}

void CloseLockFile(std::intptr_t handle) {
  // Closing the last handle gives up its locks.
  CloseHandle(reinterpret_cast<HANDLE>(handle));
}

}  // namespace sorvel::config

// The lock file on POSIX systems: flock, which separate open() calls hold apart even within one
// process, so threads of one copy wait for each other as copies do.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "config/file_lock.h"

namespace sorvel::config {

std::intptr_t OpenLockFile(const std::filesystem::path& lockFile) {
  int fd;
  do {
    fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? kNoLockHandle : static_cast<std::intptr_t>(fd);
}

bool TryLockFile(std::intptr_t handle) {
  int result;
  do {
    result = ::flock(static_cast<int>(handle), LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

void CloseLockFile(std::intptr_t handle) {
  ::close(static_cast<int>(handle));
}

}  // namespace sorvel::config

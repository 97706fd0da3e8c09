#include "config/file_lock.h"

#include <thread>

namespace sorvel::config {
namespace {

constexpr std::chrono::milliseconds kLockPoll{5};

}  // namespace

std::filesystem::path LockFileFor(const std::filesystem::path& file) {
  std::filesystem::path lockFile = file;
  lockFile += ".lock";
  return lockFile;
}

FileLock::FileLock(const std::filesystem::path& lockFile, std::chrono::milliseconds patience)
    : handle_(OpenLockFile(lockFile)) {
  if (handle_ == kNoLockHandle)
    return;
  // Polled rather than a blocking call, so that the wait has a bound on every platform.
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!(held_ = TryLockFile(handle_)) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(kLockPoll);
}

FileLock::~FileLock() {
  if (handle_ != kNoLockHandle)
    CloseLockFile(handle_);
}

}  // namespace sorvel::config

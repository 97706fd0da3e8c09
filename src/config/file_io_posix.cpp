// Small-file reads and replacements on POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "config/file_io.h"
#include "text/ascii_text.h"

namespace sorvel::config {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kChunkBytes = 64 * 1024;
// mkostemp replaces these six characters with letters and digits.
constexpr std::string_view kTemporarySuffix = "XXXXXX";

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  int Get() const { return fd_; }

 private:
  int fd_;
};

ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
  ssize_t n;
  do {
    n = ::read(fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Why a new file could not be made in a folder.
FileOutcome OutcomeOfCreateError(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOENT:
    case ENOTDIR:
      return FileOutcome::kFolderNotWritable;
    default:
      return FileOutcome::kWriteFailed;  // disk full, quota, too many open files, I/O
  }
}

// Whether `name` is one of the temporary files that a save of `base` makes.
bool IsTemporaryName(std::string_view name, std::string_view base) {
  const std::size_t prefixLength = base.size() + 2;  // "." + base + "."
  if (name.size() != prefixLength + kTemporarySuffix.size() || name[0] != '.' ||
      name.substr(1, base.size()) != base || name[prefixLength - 1] != '.') {
    return false;
  }
  const std::string_view random = name.substr(prefixLength);
  return std::all_of(random.begin(), random.end(), text::IsAsciiAlphanumeric);
}

// Removes the temporary files of earlier saves of `base` in the folder that were killed
// before their rename. Only regular files of ours are touched, and only when no running
// save holds their lock (a save keeps its own temporary file locked until it is renamed).
void RemoveLeftovers(const fs::path& folder, std::string_view base, std::string_view own) {
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr)
    return;
  std::vector<std::string> candidates;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name != own && IsTemporaryName(name, base))
      candidates.emplace_back(name);
  }
  const int folderFd = ::dirfd(listing);
  for (const std::string& name : candidates) {
    FileDescriptor fd(::openat(folderFd, name.c_str(),
                               O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    struct stat info {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::geteuid() || ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
      continue;
    }
    ::unlinkat(folderFd, name.c_str(), 0);
  }
  ::closedir(listing);
}

}  // namespace

FileText ReadSmallFile(const fs::path& file, std::size_t maxBytes) {
  FileText result;
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.Get() < 0) {
    // A missing folder on the way counts as a missing file: writing it then says why.
    result.outcome = (errno == ENOENT || errno == ENOTDIR) ? FileOutcome::kMissing
                     : errno == EISDIR                     ? FileOutcome::kIsFolder
                                                           : FileOutcome::kUnreadable;
    return result;
  }
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) {
    result.outcome = FileOutcome::kUnreadable;
    return result;
  }
  if (S_ISDIR(info.st_mode)) {
    result.outcome = FileOutcome::kIsFolder;
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    result.outcome = FileOutcome::kUnreadable;
    return result;
  }
  if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    result.outcome = FileOutcome::kTooLarge;
    return result;
  }
  std::string text;
  text.reserve(static_cast<std::size_t>(info.st_size));
  std::vector<char> chunk(kChunkBytes);
  while (true) {
    // One byte past the bound tells a file that grew since fstat.
    const std::size_t wanted = std::min(chunk.size(), maxBytes + 1 - text.size());
    const ssize_t n = ReadSome(fd.Get(), chunk.data(), wanted);
    if (n < 0) {
      result.outcome = FileOutcome::kUnreadable;
      return result;
    }
    if (n == 0)
      break;
    text.append(chunk.data(), static_cast<std::size_t>(n));
    if (text.size() > maxBytes) {
      result.outcome = FileOutcome::kTooLarge;
      return result;
    }
  }
  result.outcome = FileOutcome::kDone;
  result.text = std::move(text);
  return result;
}

FileOutcome ReplaceFileContents(const fs::path& target, std::string_view text) {
  fs::path folder = target.parent_path();
  if (folder.empty())
    folder = ".";
  const std::string base = target.filename().string();
  std::string temporary = (folder / ("." + base + "." + std::string(kTemporarySuffix))).string();
  FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.Get() < 0)
    return OutcomeOfCreateError(errno);
  // Held until the rename, so that a save running beside this one never takes this file
  // for a leftover.
  ::flock(fd.Get(), LOCK_EX);
  RemoveLeftovers(folder, base, fs::path(temporary).filename().string());

  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
      (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
    // Only possible with the right privileges; a file that ends up ours is still correct.
    if (::fchown(fd.Get(), old.st_uid, old.st_gid) != 0) {
    }
  }
  // Owner-only whatever the old file allowed: the file holds the credentials.
  FileOutcome outcome = FileOutcome::kDone;
  if (::fchmod(fd.Get(), 0600) != 0 || !WriteAll(fd.Get(), text) || ::fsync(fd.Get()) != 0) {
    outcome = FileOutcome::kWriteFailed;
  } else if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    outcome = error == EISDIR ? FileOutcome::kIsFolder
              : (error == EACCES || error == EPERM || error == EROFS)
                  ? FileOutcome::kFolderNotWritable
                  : FileOutcome::kWriteFailed;
  }
  if (outcome != FileOutcome::kDone) {
    ::unlink(temporary.c_str());
    return outcome;
  }
  // Make the rename itself durable; the new file is complete either way.
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
  return FileOutcome::kDone;
}

}  // namespace sorvel::config

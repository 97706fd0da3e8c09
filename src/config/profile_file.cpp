#include "config/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace sorvel::config {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kChunkBytes = 64 * 1024;
// Only the start of a line is kept while reading: enough for any name and a full value.
constexpr std::size_t kKeptLineBytes = 64 * 1024;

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
  // Closes now and reports whether the close succeeded.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Opens a regular file for reading without ever blocking on a FIFO or a device.
int OpenRegularFile(const fs::path& file, struct stat* info) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0)
    return -1;
  int failure = 0;
  if (::fstat(fd, info) != 0) {
    failure = errno;
  } else if (!S_ISREG(info->st_mode)) {
    failure = S_ISDIR(info->st_mode) ? EISDIR : EINVAL;
  }
  if (failure != 0) {
    ::close(fd);
    errno = failure;  // never ENOENT: the path exists
    return -1;
  }
  return fd;
}

ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
  ssize_t n;
  do {
    n = ::read(fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

bool ReadAll(int fd, const struct stat& info, std::string& text) {
  text.clear();
  if (info.st_size > 0)
    text.reserve(static_cast<std::size_t>(info.st_size));
  std::vector<char> chunk(kChunkBytes);
  while (true) {
    const ssize_t n = ReadSome(fd, chunk.data(), chunk.size());
    if (n < 0)
      return false;
    if (n == 0)
      return true;
    text.append(chunk.data(), static_cast<std::size_t>(n));
  }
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

bool IsTrailingBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// One line as the streaming reader hands it over.
struct StreamedLine {
  std::string_view kept;  // the line's first kKeptLineBytes bytes, without its LF
  bool cut = false;       // the line was longer than what is kept
  char lastNonBlank = 0;  // of a cut line: its last byte that is not a space, tab or CR
};

// The last byte in [begin, end) that is not a space, tab or CR, or 0 when there is none.
char LastNonBlank(const char* begin, const char* end) {
  while (end > begin) {
    --end;
    if (!IsTrailingBlank(*end))
      return *end;
  }
  return 0;
}

// Calls onLine for every line of the file, in order, until it returns false. A line that
// lies whole within one chunk is handed over in place; others are gathered in a buffer.
template <typename OnLine>
void ForEachLine(int fd, OnLine onLine) {
  std::vector<char> chunk(kChunkBytes);
  std::string line;
  bool cut = false;
  char lastNonBlank = 0;
  bool pendingLine = false;
  while (true) {
    const ssize_t n = ReadSome(fd, chunk.data(), chunk.size());
    if (n <= 0)
      break;
    const char* p = chunk.data();
    const char* end = p + n;
    while (p < end) {
      const char* lineFeed = static_cast<const char*>(std::memchr(p, '\n', end - p));
      const char* segmentEnd = lineFeed != nullptr ? lineFeed : end;
      const std::size_t length = static_cast<std::size_t>(segmentEnd - p);
      if (!pendingLine && lineFeed != nullptr && length <= kKeptLineBytes) {
        if (!onLine(StreamedLine{std::string_view(p, length), false, 0}))
          return;
        p = lineFeed + 1;
        continue;
      }
      const std::size_t kept = std::min(kKeptLineBytes - line.size(), length);
      line.append(p, kept);
      if (kept < length) {
        if (!cut)
          lastNonBlank = LastNonBlank(line.data(), line.data() + line.size());
        cut = true;
      }
      if (cut) {
        if (const char last = LastNonBlank(p + kept, segmentEnd); last != 0)
          lastNonBlank = last;
      }
      pendingLine = true;
      if (lineFeed == nullptr)
        break;
      if (!onLine(StreamedLine{line, cut, lastNonBlank}))
        return;
      line.clear();
      cut = false;
      lastNonBlank = 0;
      pendingLine = false;
      p = lineFeed + 1;
    }
  }
  if (pendingLine)
    onLine(StreamedLine{line, cut, lastNonBlank});
}

// The value of an entry line that was too long to keep whole: its quotes can only be seen
// from the line's last significant byte.
std::string DecodeCutValue(std::string_view keptValue, char lastNonBlank) {
  if (!keptValue.empty() && (keptValue.front() == '"' || keptValue.front() == '\'') &&
      keptValue.front() == lastNonBlank) {
    keptValue.remove_prefix(1);
  }
  return std::string(keptValue.substr(0, kMaxProfileValueBytes));
}

fs::path FollowLinks(const fs::path& file) {
  std::error_code error;
  if (!fs::is_symlink(file, error))
    return file;
  fs::path resolved = fs::weakly_canonical(file, error);
  return error ? file : resolved;
}

// Writes the text to a temporary file beside `target` and renames it over the target.
bool ReplaceFile(const fs::path& target, std::string_view text, const struct stat* old) {
  fs::path folder = target.parent_path();
  if (folder.empty())
    folder = ".";
  std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.Get() < 0)
    return false;

  if (old != nullptr && (old->st_uid != ::geteuid() || old->st_gid != ::getegid())) {
    // Only possible with the right privileges; a file that ends up ours is still correct.
    if (::fchown(fd.Get(), old->st_uid, old->st_gid) != 0) {
    }
  }
  const mode_t mode = old != nullptr ? (old->st_mode & 07777) : 0600;
  bool ok = ::fchmod(fd.Get(), mode) == 0;
  ok = ok && WriteAll(fd.Get(), text) && ::fsync(fd.Get()) == 0;
  ok = fd.Close() && ok;
  ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  // Make the rename itself durable; the new file is complete either way.
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
  return true;
}

}  // namespace

std::string ReadProfileString(const fs::path& file, std::string_view section,
                              std::string_view key) {
  struct stat info {};
  FileDescriptor fd(OpenRegularFile(file, &info));
  if (fd.Get() < 0)
    return {};

  std::string value;
  bool firstLine = true;
  bool inSection = false;
  ForEachLine(fd.Get(), [&](const StreamedLine& streamed) {
    std::string_view line = streamed.kept;
    if (firstLine && line.starts_with(kUtf8ByteOrderMark))
      line.remove_prefix(3);
    firstLine = false;
    const ProfileLine parsed = ParseProfileLine(line);
    if (parsed.kind == ProfileLineKind::kSection) {
      if (inSection)
        return false;  // only the first section of that name counts
      inSection = ProfileNamesEqual(parsed.name, section);
      return true;
    }
    if (inSection && parsed.kind == ProfileLineKind::kEntry &&
        ProfileNamesEqual(parsed.name, key)) {
      value = streamed.cut ? DecodeCutValue(parsed.value, streamed.lastNonBlank)
                           : DecodeProfileValue(parsed.value);
      return false;
    }
    return true;
  });
  return value;
}

bool WriteProfileString(const fs::path& file, std::string_view section, std::string_view key,
                        std::string_view value) {
  const ProfileEntry entry{std::string(section), std::string(key), std::string(value)};
  return WriteProfileStrings(file, std::span(&entry, 1));
}

bool WriteProfileStrings(const fs::path& file, std::span<const ProfileEntry> entries,
                         const fs::path& startFrom) {
  for (const ProfileEntry& e : entries) {
    if (!IsValidSectionName(e.section) || !IsValidKeyName(e.key))
      return false;
  }
  const fs::path target = FollowLinks(file);
  std::string old;
  struct stat info {};
  FileDescriptor fd(OpenRegularFile(target, &info));
  const bool exists = fd.Get() >= 0;
  if (exists) {
    if (!ReadAll(fd.Get(), info, old))
      return false;
    fd.Close();
  } else {
    if (errno != ENOENT)
      return false;
    if (!startFrom.empty()) {
      struct stat startInfo {};
      FileDescriptor start(OpenRegularFile(startFrom, &startInfo));
      if (start.Get() < 0 || !ReadAll(start.Get(), startInfo, old))
        old.clear();
    }
  }
  return ReplaceFile(target, SetProfileValues(old, entries), exists ? &info : nullptr);
}

}  // namespace sorvel::config

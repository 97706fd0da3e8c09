// Small-file reads and replacements on Windows. Paths stay wide from end to end, so that a
// folder name in any script (a Chinese user name in the profile path, say) works.
#include <windows.h>

#include <algorithm>
#include <random>
#include <vector>

#include "config/file_io.h"

namespace sorvel::config {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::size_t kRandomLength = 6;
constexpr int kNameAttempts = 100;

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }
  HANDLE Get() const { return handle_; }
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  void Close() {
    if (Valid())
      CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

bool IsFolder(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool WriteAll(HANDLE file, std::string_view text) {
  while (!text.empty()) {
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(text.size(), kChunkBytes));
    DWORD written = 0;
    if (!WriteFile(file, text.data(), wanted, &written, nullptr) || written == 0)
      return false;
    text.remove_prefix(written);
  }
  return true;
}

// Why a new file could not be made in a folder.
FileOutcome OutcomeOfCreateError(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_NAME:
      return FileOutcome::kFolderNotWritable;
    default:
      return FileOutcome::kWriteFailed;  // disk full, quota, too many open files, I/O
  }
}

bool IsAlphanumeric(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
}

std::wstring TemporaryPrefix(const std::wstring& base) {
  return L"." + base + L".";
}

// Whether `name` is one of the temporary files that a save of `base` makes.
bool IsTemporaryName(const std::wstring& name, const std::wstring& base) {
  const std::wstring prefix = TemporaryPrefix(base);
  if (name.size() != prefix.size() + kRandomLength ||
      CompareStringOrdinal(name.c_str(), static_cast<int>(prefix.size()), prefix.c_str(),
                           static_cast<int>(prefix.size()), TRUE) != CSTR_EQUAL) {
    return false;
  }
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     IsAlphanumeric);
}

std::wstring RandomLetters() {
  static constexpr wchar_t kLetters[] =
      L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kLetters) - 2);
  std::wstring letters;
  for (std::size_t i = 0; i < kRandomLength; ++i)
    letters.push_back(kLetters[pick(generator)]);
  return letters;
}

// Removes the temporary files of earlier saves of `base` in the folder that were killed
// before their rename. A running save keeps its own temporary file open without sharing
// until it is renamed, so deleting that one fails and it stays; folders and links of that
// name are never touched.
void RemoveLeftovers(const fs::path& folder, const std::wstring& base, const std::wstring& own) {
  const std::wstring pattern = (folder / (TemporaryPrefix(base) + L"*")).wstring();
  WIN32_FIND_DATAW entry{};
  HANDLE listing =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (listing == INVALID_HANDLE_VALUE)
    return;
  std::vector<std::wstring> candidates;
  do {
    const std::wstring name = entry.cFileName;
    const DWORD notPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                           FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_READONLY;
    if ((entry.dwFileAttributes & notPlain) == 0 && name != own && IsTemporaryName(name, base))
      candidates.push_back(name);
  } while (FindNextFileW(listing, &entry));
  FindClose(listing);
  for (const std::wstring& name : candidates)
    DeleteFileW((folder / name).c_str());
}

// A new, empty temporary file beside `target`, open for writing and renaming, shared with
// nobody; its path in `path`.
HANDLE CreateTemporaryFile(const fs::path& folder, const std::wstring& base, fs::path& path,
                           DWORD& error) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    path = folder / (TemporaryPrefix(base) + RandomLetters());
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE)
      return file;
    error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
      return INVALID_HANDLE_VALUE;
  }
  return INVALID_HANDLE_VALUE;
}

// Renames the open temporary file over `target` while it is still open, so no other save
// can take it for a leftover in between.
bool RenameOpenFileOver(HANDLE file, const fs::path& target) {
  const std::wstring name = target.wstring();
  const std::size_t nameBytes = name.size() * sizeof(wchar_t);
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(nameBytes);
  std::copy(name.begin(), name.end(), info->FileName);
  return SetFileInformationByHandle(file, FileRenameInfo, info,
                                    static_cast<DWORD>(buffer.size())) != 0;
}

FileOutcome OutcomeOfRenameError(DWORD error, const fs::path& target) {
  if (IsFolder(target))
    return FileOutcome::kIsFolder;
  return (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT)
             ? FileOutcome::kFolderNotWritable
             : FileOutcome::kWriteFailed;
}

}  // namespace

FileText ReadSmallFile(const fs::path& file, std::size_t maxBytes) {
  FileText result;
  Handle handle(CreateFileW(file.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.Valid()) {
    const DWORD error = GetLastError();
    // A missing folder on the way counts as a missing file: writing it then says why.
    result.outcome =
        (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY)
            ? FileOutcome::kMissing
        : IsFolder(file) ? FileOutcome::kIsFolder
                         : FileOutcome::kUnreadable;
    return result;
  }
  // Only a file on disk: a device name (CON, a pipe) must never block the program.
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(handle.Get()) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(handle.Get(), &info)) {
    result.outcome = FileOutcome::kUnreadable;
    return result;
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    result.outcome = FileOutcome::kIsFolder;
    return result;
  }
  const unsigned long long size =
      (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  if (size > maxBytes) {
    result.outcome = FileOutcome::kTooLarge;
    return result;
  }
  std::string text;
  text.reserve(static_cast<std::size_t>(size));
  std::vector<char> chunk(kChunkBytes);
  while (true) {
    // One byte past the bound tells a file that grew since it was measured.
    const std::size_t wanted = std::min(chunk.size(), maxBytes + 1 - text.size());
    DWORD got = 0;
    if (!ReadFile(handle.Get(), chunk.data(), static_cast<DWORD>(wanted), &got, nullptr)) {
      result.outcome = FileOutcome::kUnreadable;
      return result;
    }
    if (got == 0)
      break;
    text.append(chunk.data(), got);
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
    folder = L".";
  const std::wstring base = target.filename().wstring();
  fs::path temporary;
  DWORD error = ERROR_SUCCESS;
  Handle file(CreateTemporaryFile(folder, base, temporary, error));
  if (!file.Valid())
    return OutcomeOfCreateError(error);
  RemoveLeftovers(folder, base, temporary.filename().wstring());

  // The new file takes the access list of its folder: in the user's profile that is
  // owner-only already, beside the program it is what the folder's owner chose.
  FileOutcome outcome = FileOutcome::kDone;
  if (!WriteAll(file.Get(), text) || !FlushFileBuffers(file.Get())) {
    outcome = FileOutcome::kWriteFailed;
  } else {
    // A read-only mark on the old file would refuse the replacement; the user asked to
    // save, as a rename over it would on other systems.
    const DWORD old = GetFileAttributesW(target.c_str());
    if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        (old & FILE_ATTRIBUTE_READONLY) != 0) {
      SetFileAttributesW(target.c_str(), old & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    }
    if (!RenameOpenFileOver(file.Get(), target)) {
      const DWORD renameError = GetLastError();
      // Some file systems cannot rename an open file: close it, then move it over.
      file.Close();
      if (!MoveFileExW(temporary.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        outcome = OutcomeOfRenameError(
            renameError == ERROR_INVALID_PARAMETER || renameError == ERROR_NOT_SUPPORTED
                ? GetLastError()
                : renameError,
            target);
      }
    }
  }
  file.Close();
  if (outcome != FileOutcome::kDone) {
    DeleteFileW(temporary.c_str());
    return outcome;
  }
  return FileOutcome::kDone;
}

}  // namespace sorvel::config

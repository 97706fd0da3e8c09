#include "config/profile_file.h"

#include <atomic>

#include "config/file_io.h"
#include "config/file_replacements.h"

namespace sorvel::config {
namespace {

namespace fs = std::filesystem;

std::atomic<std::uint64_t> replacements{0};

fs::path FollowLinks(const fs::path& file) {
  std::error_code error;
  if (!fs::is_symlink(file, error))
    return file;
  fs::path resolved = fs::weakly_canonical(file, error);
  return error ? file : resolved;
}

}  // namespace

std::string ReadProfileString(const fs::path& file, std::string_view section,
                              std::string_view key) {
  const FileText read = ReadSmallFile(file, kMaxProfileFileBytes);
  if (read.outcome != FileOutcome::kDone)
    return {};

  std::string_view text = read.text;
  if (text.starts_with(kUtf8ByteOrderMark))
    text.remove_prefix(kUtf8ByteOrderMark.size());
  bool inSection = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t lineFeed = text.find('\n', pos);
    const std::size_t end = lineFeed == std::string_view::npos ? text.size() : lineFeed;
    const ProfileLine parsed = ParseProfileLine(text.substr(pos, end - pos));
    pos = end + 1;
    if (parsed.kind == ProfileLineKind::kSection) {
      if (inSection)
        break;  // only the first section of that name counts
      inSection = ProfileNamesEqual(parsed.name, section);
    } else if (inSection && parsed.kind == ProfileLineKind::kEntry &&
               ProfileNamesEqual(parsed.name, key)) {
      return DecodeProfileValue(parsed.value);
    }
  }
  return {};
}

bool WriteProfileString(const fs::path& file, std::string_view section, std::string_view key,
                        std::string_view value) {
  const ProfileEntry entry{std::string(section), std::string(key), std::string(value)};
  return WriteProfileStrings(file, std::span(&entry, 1)) == FileOutcome::kDone;
}

FileOutcome WriteProfileStrings(const fs::path& file, std::span<const ProfileEntry> entries,
                                const fs::path& startFrom) {
  for (const ProfileEntry& e : entries) {
    if (!IsValidSectionName(e.section) || !IsValidKeyName(e.key))
      return FileOutcome::kInvalidName;
  }
  const fs::path target = FollowLinks(file);
  FileText old = ReadSmallFile(target, kMaxProfileFileBytes);
  if (old.outcome == FileOutcome::kMissing && !startFrom.empty()) {
    // A seed that cannot be read is no reason to refuse the save: the new file starts empty.
    old = ReadSmallFile(startFrom, kMaxProfileFileBytes);
    if (old.outcome != FileOutcome::kDone)
      old = {FileOutcome::kMissing, {}};
  }
  // Any other line of a file that cannot be read would be lost: it is left as it is.
  if (old.outcome != FileOutcome::kDone && old.outcome != FileOutcome::kMissing)
    return old.outcome;
  replacements.fetch_add(1);
  return ReplaceFileContents(target, SetProfileValues(old.text, entries));
}

std::uint64_t ProfileFileReplacements() {
  return replacements.load();
}

}  // namespace sorvel::config

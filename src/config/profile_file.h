#pragma once
// Values of a profile (INI) file on disk, in place of the Windows private-profile calls.
// Every call opens the file for its own duration; nothing is cached.

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "config/file_outcome.h"
#include "config/profile_text.h"

namespace sorvel::config {

// A settings file is small; a larger file is not read at all, nor ever overwritten, so that
// a huge file cannot stall the program or exhaust its memory.
inline constexpr std::size_t kMaxProfileFileBytes = 1024 * 1024;

// The value of the key in the first section of that name, cut to kMaxProfileValueBytes;
// empty when the file, the section or the key is missing, when the path is not a regular
// file, when the file cannot be read, or when it is larger than kMaxProfileFileBytes.
std::string ReadProfileString(const std::filesystem::path& file, std::string_view section,
                              std::string_view key);

// Sets the key in the section to the value, creating the file, the section and the key when
// missing. The new text goes to a temporary file in the same folder that then replaces the
// old file, so the file is never left half-written. The file is owner-only (mode 0600)
// afterwards whatever its mode was, and keeps its owner where allowed; temporary files left
// by earlier saves that were killed are removed. Returns false, with the old file untouched,
// when the names cannot be written, when an existing file cannot be read (its other lines
// would be lost), is too large or is not a regular file, or when the new file cannot be made.
bool WriteProfileString(const std::filesystem::path& file, std::string_view section,
                        std::string_view key, std::string_view value);

// Several values in one replacement of the file, with the same outcome as writing them one
// after another; kDone, or why nothing was written. When the file does not exist yet and
// `startFrom` names a readable file, the new file starts out as a copy of that file's text.
FileOutcome WriteProfileStrings(const std::filesystem::path& file,
                                std::span<const ProfileEntry> entries,
                                const std::filesystem::path& startFrom = {});

}  // namespace sorvel::config

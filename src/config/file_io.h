#pragma once
// Whole-file reads and writes of small files, one implementation per platform
// (file_io_<platform>.cpp). Internal to the config module.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "config/file_outcome.h"

namespace sorvel::config {

struct FileText {
  FileOutcome outcome = FileOutcome::kMissing;
  std::string text;  // the whole file when outcome is kDone, else empty
};

// The text of a regular file of at most maxBytes bytes. Never blocks on a FIFO or a device
// and never reads more than maxBytes + 1 bytes, whatever size the file claims: a larger
// file gives kTooLarge.
FileText ReadSmallFile(const std::filesystem::path& file, std::size_t maxBytes);

// Replaces the file's content with `text` through a temporary file in the same folder that
// is renamed over it, so the file is never left half-written. The new file is owner-only
// (it holds credentials), keeps the owner of the file it replaces where this process may
// give it away, and is flushed to disk before the rename. Temporary files that earlier
// saves left behind when they were killed are removed on the way.
FileOutcome ReplaceFileContents(const std::filesystem::path& file, std::string_view text);

}  // namespace sorvel::config

#pragma once
// The checks every document passes before it is read: a path that can be read, at most
// 50 MB, and for a Word document the kind of file its first bytes show.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "documents/document_error.h"

namespace sorvel::documents {

inline constexpr std::uintmax_t kMaxDocumentBytes = 50ull * 1024 * 1024;

// nullopt when the file is readable and within the size bound.
std::optional<DocumentError> CheckReadableFile(const std::filesystem::path& path);

// For a file meant as a .docx: nullopt when it starts as a ZIP archive; otherwise why it
// cannot be one (an older .doc, a password-protected document, or something else).
std::optional<DocumentError> CheckPackageKind(const std::filesystem::path& path);

// The whole file, nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace sorvel::documents

#include "documents/document_file.h"

#include <array>
#include <fstream>
#include <string_view>
#include <system_error>

namespace sorvel::documents {
namespace {

constexpr std::string_view kZipMagic("PK\x03\x04", 4);
constexpr std::string_view kEmptyZipMagic("PK\x05\x06", 4);
// An OLE compound file: Word 97–2003 documents, and the wrapper Office puts around a
// password-protected .docx.
constexpr std::string_view kCompoundFileMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// "EncryptedPackage" as the compound file's directory names it (UTF-16LE).
std::string EncryptedPackageName() {
  std::string name;
  for (char c : std::string_view("EncryptedPackage")) {
    name += c;
    name += '\0';
  }
  return name;
}

}  // namespace

std::optional<DocumentError> CheckReadableFile(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error))
    return DocumentError::kUnreadable;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error)
    return DocumentError::kUnreadable;
  if (size > kMaxDocumentBytes)
    return DocumentError::kTooLarge;
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return DocumentError::kUnreadable;
  char first = 0;
  if (size > 0 && !file.read(&first, 1))
    return DocumentError::kUnreadable;
  return std::nullopt;
}

std::optional<DocumentError> CheckPackageKind(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::array<char, 8> head{};
  file.read(head.data(), head.size());
  const std::string_view start(head.data(), static_cast<std::size_t>(file.gcount()));
  if (start.starts_with(kZipMagic) || start.starts_with(kEmptyZipMagic))
    return std::nullopt;
  if (!start.starts_with(kCompoundFileMagic))
    return DocumentError::kNotZip;
  const std::optional<std::string> whole = ReadWholeFile(path);
  if (whole && whole->find(EncryptedPackageName()) != std::string::npos) {
    return DocumentError::kPasswordProtected;
  }
  return DocumentError::kOldBinaryDoc;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return std::nullopt;
  std::string bytes;
  std::array<char, 1 << 16> buffer;
  while (file.read(buffer.data(), buffer.size()) || file.gcount() > 0) {
    bytes.append(buffer.data(), static_cast<std::size_t>(file.gcount()));
    if (bytes.size() > kMaxDocumentBytes)
      return std::nullopt;
  }
  if (file.bad())
    return std::nullopt;
  return bytes;
}

}  // namespace sorvel::documents

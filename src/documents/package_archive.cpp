#include "documents/package_archive.h"

#include <algorithm>
#include <array>

#include "documents/package_file.h"

namespace sorvel::documents {
namespace {

unzFile Unz(void* handle) {
  return static_cast<unzFile>(handle);
}
zipFile Zip(void* handle) {
  return static_cast<zipFile>(handle);
}

constexpr unsigned long kEncryptedFlag = 1;

}  // namespace

PackageReader::~PackageReader() {
  unzClose(Unz(handle_));
}

std::unique_ptr<PackageReader> PackageReader::Open(const std::filesystem::path& path,
                                                   DocumentError& error) {
  unzFile handle = OpenArchiveFile(path);
  if (handle == nullptr) {
    error = DocumentError::kNotZip;
    return nullptr;
  }
  std::unique_ptr<PackageReader> reader(new PackageReader(handle));
  std::uint64_t expansion = 0;
  for (int status = unzGoToFirstFile(handle); status != UNZ_END_OF_LIST_OF_FILE;
       status = unzGoToNextFile(handle)) {
    unz_file_info64 info{};
    std::array<char, 1024> name{};
    if (status != UNZ_OK || unzGetCurrentFileInfo64(handle, &info, name.data(), name.size(),
                                                    nullptr, 0, nullptr, 0) != UNZ_OK) {
      error = DocumentError::kNotZip;
      return nullptr;
    }
    if ((info.flag & kEncryptedFlag) != 0) {
      error = DocumentError::kPasswordProtected;
      return nullptr;
    }
    expansion += info.uncompressed_size;
    if (info.uncompressed_size > kMaxPackageExpansion || expansion > kMaxPackageExpansion) {
      error = DocumentError::kZipBomb;
      return nullptr;
    }
    reader->entries_.push_back(
        {std::string(name.data(), std::min<std::size_t>(info.size_filename, name.size() - 1)),
         info.compressed_size, info.uncompressed_size, static_cast<std::uint32_t>(info.crc)});
  }
  return reader;
}

bool PackageReader::Has(std::string_view name) const {
  return Find(name) != nullptr;
}

const PackageEntry* PackageReader::Find(std::string_view name) const {
  for (const PackageEntry& entry : entries_) {
    if (entry.name == name)
      return &entry;
  }
  return nullptr;
}

std::optional<std::string> PackageReader::Read(std::string_view name, DocumentError& error) const {
  const std::string wanted(name);
  if (unzLocateFile(Unz(handle_), wanted.c_str(), 1) != UNZ_OK) {
    error = DocumentError::kNoDocumentPart;
    return std::nullopt;
  }
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(Unz(handle_), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    error = DocumentError::kNotZip;
    return std::nullopt;
  }
  // The bound is checked on the declared size before a byte is inflated; the reading below
  // then never takes more than was declared.
  if (info.uncompressed_size > kMaxPartBytes) {
    error = DocumentError::kZipBomb;
    return std::nullopt;
  }
  if (unzOpenCurrentFile(Unz(handle_)) != UNZ_OK) {
    error = DocumentError::kNotZip;
    return std::nullopt;
  }
  std::string bytes(info.uncompressed_size, '\0');
  std::size_t filled = 0;
  bool broken = false;
  while (filled < bytes.size()) {
    const unsigned chunk =
        static_cast<unsigned>(std::min<std::size_t>(bytes.size() - filled, 1u << 20));
    const int got = unzReadCurrentFile(Unz(handle_), bytes.data() + filled, chunk);
    if (got <= 0) {
      broken = true;
      break;
    }
    filled += static_cast<std::size_t>(got);
  }
  // More data than declared, or a wrong checksum, is a broken package.
  char extra = 0;
  if (!broken && unzReadCurrentFile(Unz(handle_), &extra, 1) != 0)
    broken = true;
  if (unzCloseCurrentFile(Unz(handle_)) != UNZ_OK)
    broken = true;
  if (broken) {
    error = DocumentError::kNotZip;
    return std::nullopt;
  }
  return bytes;
}

PackageWriter::~PackageWriter() {
  if (handle_ != nullptr)
    zipClose(Zip(handle_), nullptr);
}

std::unique_ptr<PackageWriter> PackageWriter::Create(const std::filesystem::path& path) {
  zipFile handle = CreateArchiveFile(path);
  if (handle == nullptr)
    return nullptr;
  return std::unique_ptr<PackageWriter>(new PackageWriter(handle));
}

bool PackageWriter::CopyStored(const PackageReader& source, std::string_view name) {
  unzFile from = Unz(source.handle_);
  const std::string wanted(name);
  unz_file_info64 info{};
  int method = 0;
  int level = 0;
  if (unzLocateFile(from, wanted.c_str(), 1) != UNZ_OK ||
      unzGetCurrentFileInfo64(from, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
      unzOpenCurrentFile2(from, &method, &level, 1) != UNZ_OK) {
    failed_ = true;
    return false;
  }
  zip_fileinfo entry{};
  entry.dosDate = info.dosDate;
  entry.internal_fa = info.internal_fa;
  entry.external_fa = info.external_fa;
  const bool large = info.uncompressed_size >= 0xffffffffull;
  bool ok = zipOpenNewFileInZip2_64(Zip(handle_), wanted.c_str(), &entry, nullptr, 0, nullptr, 0,
                                    nullptr, method, level, 1, large ? 1 : 0) == ZIP_OK;
  std::array<char, 1 << 16> buffer;
  std::uint64_t copied = 0;
  while (ok) {
    const int got = unzReadCurrentFile(from, buffer.data(), buffer.size());
    if (got < 0)
      ok = false;
    if (got <= 0)
      break;
    copied += static_cast<std::uint64_t>(got);
    ok = zipWriteInFileInZip(Zip(handle_), buffer.data(), static_cast<unsigned>(got)) == ZIP_OK;
  }
  ok = ok && copied == info.compressed_size;
  unzCloseCurrentFile(from);
  ok = zipCloseFileInZipRaw64(Zip(handle_), info.uncompressed_size, info.crc) == ZIP_OK && ok;
  if (!ok)
    failed_ = true;
  return ok;
}

bool PackageWriter::Add(std::string_view name, std::string_view bytes) {
  const bool ok = Begin(name) && Append(bytes);
  return End() && ok;
}

bool PackageWriter::Begin(std::string_view name) {
  if (entryOpen_) {
    failed_ = true;
    return false;
  }
  const std::string wanted(name);
  zip_fileinfo entry{};
  // 1 January 1980, the DOS epoch, as Word writes its parts.
  entry.dosDate = (0u << 25) | (1u << 21) | (1u << 16);
  entryOpen_ = zipOpenNewFileInZip64(Zip(handle_), wanted.c_str(), &entry, nullptr, 0, nullptr, 0,
                                     nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
  if (!entryOpen_)
    failed_ = true;
  return entryOpen_;
}

bool PackageWriter::Append(std::string_view bytes) {
  // minizip takes at most 4 GiB a call; a part is far below that, but it is cut all the same.
  constexpr std::size_t kMaxCall = 1u << 30;
  while (entryOpen_ && !bytes.empty()) {
    const std::size_t size = std::min(bytes.size(), kMaxCall);
    if (zipWriteInFileInZip(Zip(handle_), bytes.data(), static_cast<unsigned>(size)) != ZIP_OK) {
      failed_ = true;
      return false;
    }
    bytes.remove_prefix(size);
  }
  // Bytes with no part to take them are lost: the copy is not whole.
  if (!entryOpen_)
    failed_ = true;
  return entryOpen_;
}

bool PackageWriter::End() {
  if (!entryOpen_) {
    failed_ = true;
    return false;
  }
  entryOpen_ = false;
  if (zipCloseFileInZip(Zip(handle_)) != ZIP_OK)
    failed_ = true;
  return !failed_;
}

bool PackageWriter::Close() {
  const bool ok = zipClose(Zip(handle_), nullptr) == ZIP_OK;
  handle_ = nullptr;
  return ok && !failed_;
}

}  // namespace sorvel::documents

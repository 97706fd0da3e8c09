#pragma once
// A .docx package as a ZIP archive: its directory read and bounded before anything is
// inflated, its parts read whole, and a new archive written with the untouched parts copied
// as they were stored (their compressed bytes, so every part left alone stays byte for byte)
// and the changed ones deflated as their bytes come, never held whole.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "documents/document_error.h"

namespace sorvel::documents {

// What a package may expand to: every part together, and one part read into memory. A real
// chapter's parts are a few megabytes; a ZIP bomb declares gigabytes.
inline constexpr std::uint64_t kMaxPackageExpansion = 1024ull * 1024 * 1024;
inline constexpr std::uint64_t kMaxPartBytes = 256ull * 1024 * 1024;

struct PackageEntry {
  std::string name;
  std::uint64_t compressedSize = 0;
  std::uint64_t uncompressedSize = 0;
  std::uint32_t crc = 0;
};

class PackageReader {
 public:
  ~PackageReader();
  PackageReader(const PackageReader&) = delete;
  PackageReader& operator=(const PackageReader&) = delete;

  // Opens the archive and checks its directory: kNotZip when it is none, kPasswordProtected
  // for an encrypted part, kZipBomb when the declared sizes pass the bounds above.
  static std::unique_ptr<PackageReader> Open(const std::filesystem::path& path,
                                             DocumentError& error);

  const std::vector<PackageEntry>& Entries() const { return entries_; }
  bool Has(std::string_view name) const;
  const PackageEntry* Find(std::string_view name) const;
  // A part's bytes, never more than its declared size; nullopt with `error` set when it is
  // missing or broken.
  std::optional<std::string> Read(std::string_view name, DocumentError& error) const;

 private:
  friend class PackageWriter;
  explicit PackageReader(void* handle) : handle_(handle) {}
  void* handle_;
  std::vector<PackageEntry> entries_;
};

class PackageWriter {
 public:
  ~PackageWriter();
  PackageWriter(const PackageWriter&) = delete;
  PackageWriter& operator=(const PackageWriter&) = delete;

  static std::unique_ptr<PackageWriter> Create(const std::filesystem::path& path);

  // The part exactly as the source archive stores it.
  bool CopyStored(const PackageReader& source, std::string_view name);
  // A new or changed part, deflated.
  bool Add(std::string_view name, std::string_view bytes);
  // The same, its bytes handed over piece by piece: Begin, any number of Append, End. Deflating
  // does not depend on how the bytes are cut, so the part is stored as Add would store it.
  bool Begin(std::string_view name);
  bool Append(std::string_view bytes);
  bool End();
  // Writes the directory; false when anything failed on the way.
  bool Close();

 private:
  explicit PackageWriter(void* handle) : handle_(handle) {}
  void* handle_;
  bool failed_ = false;
  bool entryOpen_ = false;
};

}  // namespace sorvel::documents

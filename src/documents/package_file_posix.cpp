/*
 * The path's native bytes go straight to minizip's 64-bit open and create calls, unconverted.
 */
#include "documents/package_file.h"

namespace sorvel::documents {

unzFile OpenArchiveFile(const std::filesystem::path& path) {
  return unzOpen64(path.c_str());
}

zipFile CreateArchiveFile(const std::filesystem::path& path) {
  return zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
}

}  // namespace sorvel::documents

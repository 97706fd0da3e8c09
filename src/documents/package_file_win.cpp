// minizip's Win32 file functions open by the wide name (CreateFileW): its default ones would
// take the path for an ANSI string.

#include "documents/package_file.h"

#include <minizip/iowin32.h>

namespace sorvel::documents {
namespace {

zlib_filefunc64_def WideNameFunctions() {
  zlib_filefunc64_def functions{};
  fill_win32_filefunc64W(&functions);
  return functions;
}

}  // namespace

unzFile OpenArchiveFile(const std::filesystem::path& path) {
  zlib_filefunc64_def functions = WideNameFunctions();
  return unzOpen2_64(path.c_str(), &functions);
}

zipFile CreateArchiveFile(const std::filesystem::path& path) {
  zlib_filefunc64_def functions = WideNameFunctions();
  return zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
}

}  // namespace sorvel::documents

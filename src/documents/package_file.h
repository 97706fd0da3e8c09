#pragma once
// Opening an archive's file with minizip's file functions for this system: Linux names a file
// by its bytes, Windows by its UTF-16 name (a user's folder may hold any character).

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <filesystem>

namespace sorvel::documents {

// nullptr when the file cannot be opened or is no ZIP archive.
unzFile OpenArchiveFile(const std::filesystem::path& path);
// A new archive in place of whatever the path holds; nullptr when it cannot be made.
zipFile CreateArchiveFile(const std::filesystem::path& path);

}  // namespace sorvel::documents

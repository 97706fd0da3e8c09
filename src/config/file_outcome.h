#pragma once
// What became of a read or a write of a settings file, so that a failed save can tell the
// user the real cause.

namespace sorvel::config {

enum class FileOutcome {
  kDone,               // read or written
  kMissing,            // (reads only) there is no such file
  kTooLarge,           // larger than a settings file can be; nothing read from it, left as it is
  kUnreadable,         // exists but cannot be read (permissions, a device, an I/O error)
  kIsFolder,           // a folder stands where the file should be
  kFolderNotWritable,  // the folder that should hold the file cannot be written (or made)
  kWriteFailed,        // the new text could not be written (disk full, out of memory, ...)
  kInvalidName,        // a section or key name that would break the file
  kNotConvertible,     // (writes only) a value cannot be put into the file's encoding: no
                       // converter for it on this machine; the file is left as it is
};

}  // namespace sorvel::config

#pragma once
// How every settings function of Config.ini meets failure: it never throws, because it runs in
// the windows' event handlers, and a save writes all its entries in one replacement of the file.

#include <filesystem>

#include "config/config.h"
#include "config/config_location.h"
#include "config/file_lock.h"
#include "config/profile_file.h"

namespace sorvel::config {

// Settings code runs in the UI's event handlers, where an exception would end the program:
// running out of memory (or any other exception) becomes the empty or failed result.
template <typename Result, typename Action>
Result OrOnException(Result onException, Action action) {
  try {
    return action();
  } catch (...) {
    return onException;
  }
}

// Writes the entries `makeEntries` gives to the user's file: the configuration folder made
// when needed, a first save there starting from the Config.ini beside the program.
template <typename MakeEntries>
SaveResult SaveEntries(MakeEntries makeEntries) {
  return OrOnException(SaveResult{FileOutcome::kWriteFailed, {}}, [&] {
    const auto entries = makeEntries();
    SaveResult result{FileOutcome::kDone, ConfigFilePath()};
    if (!MakeConfigFolder(result.file)) {
      result.outcome = FileOutcome::kFolderNotWritable;
      return result;
    }
    // Another copy changing this month's use meanwhile would lose its change.
    const FileLock lock(LockFileFor(result.file));
    result.outcome = WriteProfileStrings(result.file, entries, ConfigSeedPath());
    return result;
  });
}

template <typename MakeEntries>
SaveResult SaveEntries(const std::filesystem::path& file, MakeEntries makeEntries) {
  return OrOnException(SaveResult{FileOutcome::kWriteFailed, file}, [&] {
    const auto entries = makeEntries();
    const FileLock lock(LockFileFor(file));
    return SaveResult{WriteProfileStrings(file, entries), file};
  });
}

}  // namespace sorvel::config

#pragma once
// How every settings function of Config.ini meets failure: it never throws, because it runs in
// the windows' event handlers, and a save writes all its entries in one replacement of the file.

#include <filesystem>
#include <optional>
#include <type_traits>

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

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

// The entries `makeEntries` gives; nullopt when it gave nullopt, as it does for a value that
// cannot be put into the file's encoding.
template <typename MakeEntries>
auto EntriesOf(MakeEntries& makeEntries) {
  auto entries = makeEntries();
  if constexpr (IsOptional<decltype(entries)>::value)
    return entries;
  else
    return std::optional(std::move(entries));
}

// Writes the entries `makeEntries` gives to the user's file in one replacement: the
// configuration folder made when needed, a first save there starting from the Config.ini
// beside the program. Entries that cannot be converted leave the file as it is.
template <typename MakeEntries>
SaveResult SaveEntries(MakeEntries makeEntries) {
  return OrOnException(SaveResult{FileOutcome::kWriteFailed, {}}, [&] {
    const auto entries = EntriesOf(makeEntries);
    SaveResult result{FileOutcome::kDone, ConfigFilePath()};
    if (!entries) {
      result.outcome = FileOutcome::kNotConvertible;
      return result;
    }
    if (!MakeConfigFolder(result.file)) {
      result.outcome = FileOutcome::kFolderNotWritable;
      return result;
    }
    // Another copy changing this month's use meanwhile would lose its change.
    const FileLock lock(LockFileFor(result.file));
    result.outcome = WriteProfileStrings(result.file, *entries, ConfigSeedPath());
    return result;
  });
}

template <typename MakeEntries>
SaveResult SaveEntries(const std::filesystem::path& file, MakeEntries makeEntries) {
  return OrOnException(SaveResult{FileOutcome::kWriteFailed, file}, [&] {
    const auto entries = EntriesOf(makeEntries);
    if (!entries)
      return SaveResult{FileOutcome::kNotConvertible, file};
    const FileLock lock(LockFileFor(file));
    return SaveResult{WriteProfileStrings(file, *entries), file};
  });
}

}  // namespace sorvel::config

#pragma once
// The local store beside Config.ini: the history of presses and the translation cache, in one
// SQLite database (owner-only, WAL journal, a busy timeout so that several running copies
// share it). Every call is safe from any thread. Nothing here ever throws, and no failure of
// the store stops a press: a call that fails says so in its result and the caller goes on
// without history.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/press_record.h"

namespace sorvel::store {

inline constexpr char kStoreFileName[] = "Sorvel.db";
inline constexpr int kSchemaVersion = 1;
inline constexpr std::size_t kPressBound = 1000;
inline constexpr std::int64_t kCacheDays = 30;

struct StoreOptions {
  // Unix seconds; tests give a clock of their own.
  std::function<std::int64_t()> clock;
  // How long a call waits for another copy's write before it gives up.
  std::chrono::milliseconds busyTimeout{3000};
  std::size_t pressBound = kPressBound;
  // Whether Open() leaves the whole-file check (PRAGMA quick_check, which reads every page)
  // to CheckAndRenew(), so that a large store costs the program's start nothing. A file that
  // is no database at all is found at open either way.
  bool checkLater = false;
};

// What opening found, for the one-time notice.
struct OpenReport {
  // The earlier file was unreadable, corrupt or no SQLite database at all: it now has this
  // name, and a new store was started.
  std::filesystem::path setAside;
  // Cache entries removed for their age.
  std::int64_t expired = 0;
};

// The translation cache's key: the service and direction by their numbers, and the exact
// text that was (or would be) sent.
struct CacheKey {
  int service = 0;
  int direction = 0;
  std::string_view sent;
};

class LocalStore {
 public:
  virtual ~LocalStore() = default;

  // Whether this build keeps a store at all (both builds link SQLite in).
  static bool Available();

  // Opens the store at `file`, making it (owner-only) when missing; sets a broken file aside
  // and starts anew. Null when no store can be had (a folder that cannot be written, a file
  // of a newer version of the program, no SQLite in this build).
  static std::unique_ptr<LocalStore> Open(const std::filesystem::path& file, StoreOptions options,
                                          OpenReport* report = nullptr);

  // The whole-file check Open() left for later: a store that fails it is set aside and a new
  // one started in its place, which `report` tells. False when no store can be had any more
  // (every call then fails). Meant for a thread other than the UI thread.
  virtual bool CheckAndRenew(OpenReport& report) = 0;

  // Keeps a press; its id is given back. False when it could not be written (locked, disk
  // full, read-only). Keeps the newest `pressBound` presses.
  virtual std::optional<std::int64_t> AddPress(const PressRecord& press) = 0;
  virtual std::optional<PressRecord> LatestPress() = 0;
  virtual std::optional<PressRecord> Press(std::int64_t id) = 0;
  // Newest first; with a search text, only presses whose source holds it.
  virtual std::vector<PressSummary> ListPresses(std::string_view search = {}) = 0;
  virtual bool RemovePress(std::int64_t id) = 0;
  // Every press and every cached translation, then the file's free pages.
  virtual bool Clear() = 0;

  // A translation of the exact text, kept within the last kCacheDays days.
  virtual std::optional<std::string> FindTranslation(const CacheKey& key) = 0;
  virtual bool KeepTranslation(const CacheKey& key, std::string_view translation) = 0;
};

// The store's file: beside the file Config.ini is written to.
std::filesystem::path StoreFilePath();

}  // namespace sorvel::store

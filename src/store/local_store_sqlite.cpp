// The local store over SQLite's own C interface. Every statement is prepared with bound
// parameters: no SQL is ever built from the user's text.

#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

#include "config/config_location.h"
#include "store/local_store.h"
#include "util/digest.h"

namespace sorvel::store {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;
constexpr std::chrono::milliseconds kCacheWriteWait{100};
// Pages kept in memory per connection, in KiB (a negative cache_size).
constexpr const char* kPageCacheBound = "PRAGMA cache_size=-512";

// The schema, one step per version: step k takes a store of version k to version k + 1.
// A store is never taken back; a newer program's store is left alone.
const char* const kMigrations[] = {
    // 0 -> 1: the presses and the translation cache.
    "CREATE TABLE presses("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " time INTEGER NOT NULL,"
    " source TEXT NOT NULL,"
    " first_line TEXT NOT NULL,"
    " version1 TEXT NOT NULL, version2 TEXT NOT NULL, version3 TEXT NOT NULL,"
    " version4 TEXT NOT NULL, version5 TEXT NOT NULL,"
    " share1 INTEGER NOT NULL, share2 INTEGER NOT NULL, share3 INTEGER NOT NULL,"
    " share4 INTEGER NOT NULL, share5 INTEGER NOT NULL,"
    " services TEXT NOT NULL,"
    " edition TEXT NOT NULL,"
    " kept_runs TEXT NOT NULL);"
    "CREATE TABLE translations("
    " service INTEGER NOT NULL,"
    " direction INTEGER NOT NULL,"
    " digest BLOB NOT NULL,"
    " sent TEXT NOT NULL,"
    " translation TEXT NOT NULL,"
    " time INTEGER NOT NULL,"
    " PRIMARY KEY(service, direction, digest));"
    "CREATE INDEX translations_by_time ON translations(time);",
    // 1 -> 2: the lines beside the versions. NULL in the presses kept before: they had none
    // stored, which is not the same as none shown.
    "ALTER TABLE presses ADD COLUMN reason1 TEXT;"
    "ALTER TABLE presses ADD COLUMN reason2 TEXT;"
    "ALTER TABLE presses ADD COLUMN reason3 TEXT;"
    "ALTER TABLE presses ADD COLUMN reason4 TEXT;"
    "ALTER TABLE presses ADD COLUMN reason5 TEXT;",
};
static_assert(std::size(kMigrations) == kSchemaVersion);

// One prepared statement; finalized with the object.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK)
      statement_ = nullptr;
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(statement_); }

  bool Ready() const { return statement_ != nullptr; }
  Statement& Bind(int index, std::string_view text) {
    // An empty view may have no data at all, which SQLite would take for NULL.
    if (statement_)
      sqlite3_bind_text64(statement_, index, text.empty() ? "" : text.data(), text.size(),
                          SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
  }
  Statement& BindBlob(int index, std::string_view bytes) {
    if (statement_)
      sqlite3_bind_blob64(statement_, index, bytes.empty() ? "" : bytes.data(), bytes.size(),
                          SQLITE_TRANSIENT);
    return *this;
  }
  Statement& BindNull(int index) {
    if (statement_)
      sqlite3_bind_null(statement_, index);
    return *this;
  }
  Statement& Bind(int index, std::int64_t value) {
    if (statement_)
      sqlite3_bind_int64(statement_, index, value);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return statement_ ? sqlite3_step(statement_) : SQLITE_ERROR; }
  bool Run() { return Step() == SQLITE_DONE; }
  std::string Text(int column) const {
    const auto* bytes = sqlite3_column_text(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size))
                 : std::string();
  }
  bool IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
  std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

// SQLite takes a file's name in UTF-8 on every system; path::string() would give Windows' ANSI
// code page, which cannot name every folder a user may have.
std::string SqliteFileName(const fs::path& file) {
  const std::u8string name = file.u8string();
  return std::string(name.begin(), name.end());
}

bool Execute(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string RunsText(const std::vector<KeptRun>& runs) {
  std::string text;
  for (const KeptRun& run : runs) {
    if (!text.empty())
      text += ';';
    text += std::to_string(run.start) + ',' + std::to_string(run.end);
  }
  return text;
}

std::vector<KeptRun> RunsOf(std::string_view text) {
  std::vector<KeptRun> runs;
  while (!text.empty()) {
    const std::size_t end = text.find(';');
    const std::string_view item = text.substr(0, end);
    const std::size_t comma = item.find(',');
    if (comma != std::string_view::npos) {
      try {
        runs.push_back({std::stoul(std::string(item.substr(0, comma))),
                        std::stoul(std::string(item.substr(comma + 1)))});
      } catch (...) {
        // A run that does not read is left out: the marks are no reason to lose the press.
      }
    }
    if (end == std::string_view::npos)
      break;
    text.remove_prefix(end + 1);
  }
  return runs;
}

// "20261213-231502" in UTC, for the name of a file set aside.
std::string DateStamp(std::int64_t unixSeconds) {
  using namespace std::chrono;
  const sys_seconds when{seconds{unixSeconds}};
  const auto day = floor<days>(when);
  const year_month_day date{day};
  const hh_mm_ss time{when - day};
  // Two digits each, zero-padded.
  auto two = [](long long value) {
    std::string text = std::to_string(value);
    if (text.size() < 2)
      text.insert(text.begin(), '0');
    return text;
  };
  std::string text = std::to_string(int(date.year()));
  text += two(unsigned(date.month())) + two(unsigned(date.day())) + "-";
  text += two(time.hours().count()) + two(time.minutes().count()) + two(time.seconds().count());
  return text;
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  fs::path named = file;
  named += std::string(suffix);
  return named;
}

enum class OpenOutcome { kOpened, kBroken, kUnavailable };

bool PrepareFile(const fs::path& file);
fs::path SetAside(const fs::path& file, std::int64_t now);

class SqliteStore final : public LocalStore {
 public:
  explicit SqliteStore(StoreOptions options) : options_(std::move(options)) {}
  ~SqliteStore() override { Close(); }

  OpenOutcome TryOpen(const fs::path& file, OpenReport& report);
  bool CheckAndRenew(OpenReport& report) override;

  std::optional<std::int64_t> AddPress(const PressRecord& press) override;
  std::optional<PressRecord> LatestPress() override;
  std::optional<PressRecord> Press(std::int64_t id) override;
  std::vector<PressSummary> ListPresses(std::string_view search) override;
  bool RemovePress(std::int64_t id) override;
  bool Clear() override;
  std::optional<std::string> FindTranslation(const CacheKey& key) override;
  bool KeepTranslation(const CacheKey& key, std::string_view translation) override;

 private:
  void Close() {
    sqlite3_close_v2(cacheDb_);
    sqlite3_close_v2(db_);
    cacheDb_ = nullptr;
    db_ = nullptr;
  }
  std::int64_t Now() const { return options_.clock(); }
  std::int64_t CacheCutoff() const { return Now() - kCacheDays * kSecondsPerDay; }
  bool Migrate(std::int64_t from);
  std::optional<PressRecord> ReadPress(const char* sql, std::int64_t id);

  StoreOptions options_;
  fs::path file_;
  // Two connections: the presses (written by the history's own thread, read by the window)
  // and the translation cache (read and written by the workers), so that a press waiting for
  // another copy's write never holds up a worker's look-up. One statement at a time on each.
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  std::mutex cacheMutex_;
  sqlite3* cacheDb_ = nullptr;
};

OpenOutcome SqliteStore::TryOpen(const fs::path& file, OpenReport& report) {
  file_ = file;
  const int opened = sqlite3_open_v2(SqliteFileName(file).c_str(), &db_,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (opened != SQLITE_OK) {
    // A file that is there but cannot be opened at all (no read permission, not a regular
    // file) is set aside like a broken one.
    std::error_code error;
    const bool unreadable = opened == SQLITE_CANTOPEN && fs::exists(file, error);
    return opened == SQLITE_NOTADB || opened == SQLITE_CORRUPT || unreadable
               ? OpenOutcome::kBroken
               : OpenOutcome::kUnavailable;
  }
  sqlite3_busy_timeout(db_, static_cast<int>(options_.busyTimeout.count()));
  sqlite3_extended_result_codes(db_, 0);
  // The first read of the file tells whether it is a database at all.
  std::int64_t version = 0;
  {
    Statement read(db_, "PRAGMA user_version");
    const int step = read.Step();
    if (step == SQLITE_NOTADB || step == SQLITE_CORRUPT)
      return OpenOutcome::kBroken;
    if (step != SQLITE_ROW)
      return OpenOutcome::kUnavailable;
    version = read.Int(0);
  }
  if (!options_.checkLater) {
    Statement check(db_, "PRAGMA quick_check");
    const int step = check.Step();
    if (step == SQLITE_BUSY || step == SQLITE_LOCKED)
      return OpenOutcome::kUnavailable;
    if (step != SQLITE_ROW || check.Text(0) != "ok")
      return OpenOutcome::kBroken;
  }
  // A newer program's store: left as it is, and this run keeps no history.
  if (version > kSchemaVersion)
    return OpenOutcome::kUnavailable;
  // Deleted presses leave no text behind in the file's free pages.
  Execute(db_, "PRAGMA secure_delete=ON");
  // Several copies of the program read and write at once; commits need no flush each.
  {
    Statement wal(db_, "PRAGMA journal_mode=WAL");
    if (wal.Step() != SQLITE_ROW)
      return OpenOutcome::kUnavailable;
  }
  Execute(db_, "PRAGMA synchronous=NORMAL");
  // The program idles most of the day: after the check over the whole file or a read of the
  // list, SQLite would keep up to 2 MiB of pages per connection. Half a MiB is plenty here.
  Execute(db_, kPageCacheBound);
  if (version < kSchemaVersion && !Migrate(version))
    return OpenOutcome::kUnavailable;
  Statement expire(db_, "DELETE FROM translations WHERE time < ?1");
  expire.Bind(1, CacheCutoff());
  if (expire.Run())
    report.expired = sqlite3_changes64(db_);
  if (sqlite3_open_v2(SqliteFileName(file).c_str(), &cacheDb_, SQLITE_OPEN_READWRITE, nullptr) !=
      SQLITE_OK)
    return OpenOutcome::kUnavailable;
  // A translation not kept costs a later press one request; a worker never waits long for it.
  sqlite3_busy_timeout(cacheDb_, static_cast<int>(kCacheWriteWait.count()));
  Execute(cacheDb_, "PRAGMA secure_delete=ON");
  Execute(cacheDb_, "PRAGMA synchronous=NORMAL");
  Execute(cacheDb_, kPageCacheBound);
  return OpenOutcome::kOpened;
}

bool SqliteStore::CheckAndRenew(OpenReport& report) {
  std::scoped_lock lock(mutex_, cacheMutex_);
  if (db_ == nullptr)
    return false;
  {
    Statement check(db_, "PRAGMA quick_check");
    const int step = check.Step();
    // Another copy in a long write: the next start checks again.
    if (step == SQLITE_BUSY || step == SQLITE_LOCKED ||
        (step == SQLITE_ROW && check.Text(0) == "ok"))
      return true;
  }
  Close();
  report.setAside = SetAside(file_, Now());
  if (report.setAside.empty() || !PrepareFile(file_))
    return false;
  OpenReport fresh;
  if (TryOpen(file_, fresh) == OpenOutcome::kOpened)
    return true;
  Close();
  return false;
}

bool SqliteStore::Migrate(std::int64_t from) {
  if (!Execute(db_, "BEGIN IMMEDIATE"))
    return false;
  // Another copy may have migrated while this one waited for the lock.
  std::int64_t version = from;
  {
    Statement read(db_, "PRAGMA user_version");
    if (read.Step() == SQLITE_ROW)
      version = read.Int(0);
  }
  bool ok = true;
  for (; ok && version < kSchemaVersion; ++version)
    ok = Execute(db_, kMigrations[version]);
  // PRAGMA takes no bound parameter; the version is the program's own number.
  ok = ok && Execute(db_, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
  if (ok && Execute(db_, "COMMIT"))
    return true;
  Execute(db_, "ROLLBACK");
  return false;
}

std::optional<std::int64_t> SqliteStore::AddPress(const PressRecord& press) {
  std::lock_guard lock(mutex_);
  if (db_ == nullptr)
    return std::nullopt;
  if (!Execute(db_, "BEGIN IMMEDIATE"))
    return std::nullopt;
  Statement insert(db_,
                   "INSERT INTO presses(time, source, first_line, version1, version2, version3,"
                   " version4, version5, share1, share2, share3, share4, share5, services,"
                   " edition, kept_runs, reason1, reason2, reason3, reason4, reason5)"
                   " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15,"
                   " ?16, ?17, ?18, ?19, ?20, ?21)");
  insert.Bind(1, press.time).Bind(2, press.source).Bind(3, FirstLineOf(press.source));
  for (int k = 0; k < static_cast<int>(kStoredVersions); ++k) {
    insert.Bind(4 + k, press.versions[static_cast<std::size_t>(k)]);
    insert.Bind(9 + k, std::int64_t{press.shares[static_cast<std::size_t>(k)]});
  }
  insert.Bind(14, press.services).Bind(15, press.edition).Bind(16, RunsText(press.keptRuns));
  for (int k = 0; k < static_cast<int>(kStoredVersions); ++k) {
    if (press.reasons)
      insert.Bind(17 + k, (*press.reasons)[static_cast<std::size_t>(k)]);
    else
      insert.BindNull(17 + k);
  }
  bool ok = insert.Run();
  const std::int64_t id = sqlite3_last_insert_rowid(db_);
  if (ok) {
    // The newest presses only.
    Statement bound(db_,
                    "DELETE FROM presses WHERE id NOT IN"
                    " (SELECT id FROM presses ORDER BY id DESC LIMIT ?1)");
    bound.Bind(1, static_cast<std::int64_t>(options_.pressBound));
    ok = bound.Run();
  }
  if (ok && Execute(db_, "COMMIT"))
    return id;
  Execute(db_, "ROLLBACK");
  return std::nullopt;
}

std::optional<PressRecord> SqliteStore::ReadPress(const char* sql, std::int64_t id) {
  std::lock_guard lock(mutex_);
  if (db_ == nullptr)
    return std::nullopt;
  Statement read(db_, sql);
  read.Bind(1, id);
  if (read.Step() != SQLITE_ROW)
    return std::nullopt;
  PressRecord press;
  press.id = read.Int(0);
  press.time = read.Int(1);
  press.source = read.Text(2);
  for (int k = 0; k < static_cast<int>(kStoredVersions); ++k) {
    press.versions[static_cast<std::size_t>(k)] = read.Text(3 + k);
    press.shares[static_cast<std::size_t>(k)] = static_cast<int>(read.Int(8 + k));
  }
  press.services = read.Text(13);
  press.edition = read.Text(14);
  press.keptRuns = RunsOf(read.Text(15));
  if (!read.IsNull(16)) {
    press.reasons.emplace();
    for (int k = 0; k < static_cast<int>(kStoredVersions); ++k)
      (*press.reasons)[static_cast<std::size_t>(k)] = read.Text(16 + k);
  }
  return press;
}

#define SORVEL_PRESS_COLUMNS                                                                   \
  "SELECT id, time, source, version1, version2, version3, version4, version5, share1, share2," \
  " share3, share4, share5, services, edition, kept_runs, reason1, reason2, reason3, reason4," \
  " reason5 FROM presses "

std::optional<PressRecord> SqliteStore::LatestPress() {
  return ReadPress(SORVEL_PRESS_COLUMNS "WHERE id >= ?1 ORDER BY id DESC LIMIT 1", 0);
}

std::optional<PressRecord> SqliteStore::Press(std::int64_t id) {
  return ReadPress(SORVEL_PRESS_COLUMNS "WHERE id = ?1", id);
}

#undef SORVEL_PRESS_COLUMNS

std::vector<PressSummary> SqliteStore::ListPresses(std::string_view search) {
  std::lock_guard lock(mutex_);
  std::vector<PressSummary> list;
  if (db_ == nullptr)
    return list;
  // instr() compares the bytes as they are: a search for any text, SQL's own signs included,
  // finds exactly that text.
  Statement read(db_,
                 "SELECT id, time, first_line, share5 FROM presses"
                 " WHERE ?1 = '' OR instr(source, ?1) > 0 ORDER BY id DESC");
  read.Bind(1, search);
  while (read.Step() == SQLITE_ROW)
    list.push_back({read.Int(0), read.Int(1), read.Text(2), static_cast<int>(read.Int(3))});
  return list;
}

bool SqliteStore::RemovePress(std::int64_t id) {
  std::lock_guard lock(mutex_);
  if (db_ == nullptr)
    return false;
  Statement remove(db_, "DELETE FROM presses WHERE id = ?1");
  remove.Bind(1, id);
  return remove.Run();
}

bool SqliteStore::Clear() {
  std::lock_guard lock(mutex_);
  if (db_ == nullptr)
    return false;
  if (!Execute(db_, "BEGIN IMMEDIATE"))
    return false;
  if (!Execute(db_, "DELETE FROM presses; DELETE FROM translations") || !Execute(db_, "COMMIT")) {
    Execute(db_, "ROLLBACK");
    return false;
  }
  // The free pages go too, and the journal with the old pages in it. Another copy reading
  // at the same moment may keep them until the next time; the rows are gone either way.
  Execute(db_, "VACUUM");
  Execute(db_, "PRAGMA wal_checkpoint(TRUNCATE)");
  return true;
}

std::optional<std::string> SqliteStore::FindTranslation(const CacheKey& key) {
  const std::string digest = util::Sha256(key.sent);
  std::lock_guard lock(cacheMutex_);
  if (cacheDb_ == nullptr)
    return std::nullopt;
  Statement read(cacheDb_,
                 "SELECT sent, translation FROM translations"
                 " WHERE service = ?1 AND direction = ?2 AND digest = ?3 AND time >= ?4");
  read.Bind(1, std::int64_t{key.service}).Bind(2, std::int64_t{key.direction});
  read.BindBlob(3, digest).Bind(4, CacheCutoff());
  if (read.Step() != SQLITE_ROW || read.Text(0) != key.sent)
    return std::nullopt;
  return read.Text(1);
}

bool SqliteStore::KeepTranslation(const CacheKey& key, std::string_view translation) {
  const std::string digest = util::Sha256(key.sent);
  std::lock_guard lock(cacheMutex_);
  if (cacheDb_ == nullptr)
    return false;
  Statement write(cacheDb_,
                  "INSERT OR REPLACE INTO translations(service, direction, digest, sent,"
                  " translation, time) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
  write.Bind(1, std::int64_t{key.service}).Bind(2, std::int64_t{key.direction});
  write.BindBlob(3, digest).Bind(4, key.sent).Bind(5, translation).Bind(6, Now());
  return write.Run();
}

// Makes the file owner-only: a new one is made empty (an empty file is an empty database)
// before SQLite writes anything into it; an existing one loses what others could do.
bool PrepareFile(const fs::path& file) {
  if (!config::MakeConfigFolder(file))
    return false;
  std::error_code error;
  if (!fs::exists(file, error)) {
    // Opened by the path itself, which names any folder on Windows too.
    if (!std::ofstream(file, std::ios::binary | std::ios::app))
      return false;
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace,
                    error);
    return true;
  }
  fs::permissions(file, fs::perms::group_all | fs::perms::others_all, fs::perm_options::remove,
                  error);
  return true;
}

// Renames the broken file (and its journal files) aside; the name that was free.
fs::path SetAside(const fs::path& file, std::int64_t now) {
  const std::string stamp = ".broken-" + DateStamp(now);
  fs::path aside = WithSuffix(file, stamp);
  std::error_code error;
  for (int n = 2; fs::exists(aside, error); ++n)
    aside = WithSuffix(file, stamp + "-" + std::to_string(n));
  fs::rename(file, aside, error);
  if (error)
    return {};
  for (const char* journal : {"-wal", "-shm"}) {
    const fs::path from = WithSuffix(file, journal);
    if (fs::exists(from, error))
      fs::rename(from, WithSuffix(aside, journal), error);
  }
  return aside;
}

}  // namespace

bool LocalStore::Available() {
  return true;
}

std::unique_ptr<LocalStore> LocalStore::Open(const fs::path& file, StoreOptions options,
                                             OpenReport* report) {
  OpenReport ignored;
  OpenReport& found = report ? *report : ignored;
  if (!options.clock) {
    options.clock = [] {
      return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                           std::chrono::system_clock::now().time_since_epoch())
                                           .count());
    };
  }
  try {
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (!PrepareFile(file))
        return nullptr;
      auto store = std::make_unique<SqliteStore>(options);
      switch (store->TryOpen(file, found)) {
        case OpenOutcome::kOpened:
          return store;
        case OpenOutcome::kUnavailable:
          return nullptr;
        case OpenOutcome::kBroken:
          break;
      }
      store.reset();  // closes the file before it is renamed
      if (attempt > 0)
        return nullptr;
      found.setAside = SetAside(file, options.clock());
      if (found.setAside.empty())
        return nullptr;
    }
  } catch (...) {
    // No store is no reason to stop the program.
  }
  return nullptr;
}

}  // namespace sorvel::store

// The store's faults: none of them may stop a press. A broken file is set aside once and a
// new store started; a locked store is waited for, then given up for that call; a read-only
// file or folder gives no history; a newer program's store is left alone.

#include <sqlite3.h>

#include <fstream>

#include "store_test_support.h"
#ifndef _WIN32
#include "config/temp_folder_posix.h"
#endif

namespace sorvel::store::testing {
namespace {

using StoreFaults = StoreTest;

std::vector<std::filesystem::path> SetAsideFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".broken-") != std::string::npos)
      found.push_back(entry.path());
  }
  return found;
}

// Overwrites `count` bytes at `offset` of the file with garbage.
void Scribble(const std::filesystem::path& file, std::streamoff offset, std::size_t count) {
  std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
  out.seekp(offset);
  const std::string garbage(count, '\xA5');
  out.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

TEST_F(StoreFaults, BrokenFilesAreSetAsideOnceAndANewStoreStarts) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> breakIt;
  } cases[] = {
      {"not SQLite at all",
       [](const std::filesystem::path& file) {
         std::ofstream(file, std::ios::binary) << "[Options]\r\nHistory=1\r\n"
                                               << std::string(5000, 'x');
       }},
      {"corrupt pages",
       [](const std::filesystem::path& file) {
         {
           TestClock ownClock;
           auto store = LocalStore::Open(file, ownClock.Options());
           ASSERT_TRUE(store);
           for (int k = 0; k < 40; ++k)
             ASSERT_TRUE(store->AddPress(SamplePress(std::string(300, 'p') + std::to_string(k))));
         }
         // The header stays, the pages of the tables are garbage.
         Scribble(file, 4096, 3 * 4096);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    config::testing::TempFolder here;
    const std::filesystem::path file = here / kStoreFileName;
    c.breakIt(file);
    const auto brokenSize = std::filesystem::file_size(file);

    OpenReport report;
    auto store = LocalStore::Open(file, clock.Options(), &report);
    ASSERT_TRUE(store);
    ASSERT_FALSE(report.setAside.empty());
    EXPECT_EQ(report.setAside.filename().string(), "Sorvel.db.broken-20261213-120000");
    EXPECT_EQ(std::filesystem::file_size(report.setAside), brokenSize);
    ASSERT_TRUE(store->AddPress(SamplePress("新")));
    EXPECT_EQ(store->ListPresses().size(), 1u);

    // The notice comes once: the next start finds a sound store.
    store.reset();
    OpenReport again;
    store = LocalStore::Open(file, clock.Options(), &again);
    ASSERT_TRUE(store);
    EXPECT_TRUE(again.setAside.empty());
    EXPECT_EQ(SetAsideFiles(here.Path()).size(), 1u);
  }
}

TEST_F(StoreFaults, ACheckLeftForLaterSetsACorruptStoreAsideAndGoesOnInANewOne) {
  {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    for (int k = 0; k < 40; ++k)
      ASSERT_TRUE(store->AddPress(SamplePress(std::string(300, 'p') + std::to_string(k))));
  }
  Scribble(File(), 4096, 3 * 4096);
  StoreOptions options = clock.Options();
  options.checkLater = true;
  OpenReport atOpen;
  auto store = LocalStore::Open(File(), options, &atOpen);
  ASSERT_TRUE(store);  // the header reads: opening costs no whole-file check
  EXPECT_TRUE(atOpen.setAside.empty());

  OpenReport checked;
  ASSERT_TRUE(store->CheckAndRenew(checked));
  EXPECT_EQ(checked.setAside.filename().string(), "Sorvel.db.broken-20261213-120000");
  // The same object goes on in the new file.
  EXPECT_TRUE(store->ListPresses().empty());
  ASSERT_TRUE(store->AddPress(SamplePress("新")));
  ASSERT_TRUE(store->KeepTranslation({1, 1, "x"}, "y"));
  EXPECT_EQ(store->FindTranslation({1, 1, "x"}), "y");
  OpenReport again;
  EXPECT_TRUE(store->CheckAndRenew(again));
  EXPECT_TRUE(again.setAside.empty());
}

TEST_F(StoreFaults, ASecondBrokenFileOnTheSameSecondGetsAFreeName) {
  std::ofstream(File(), std::ios::binary) << std::string(2000, 'z');
  OpenReport first;
  ASSERT_TRUE(OpenStore(&first));
  std::ofstream(File(), std::ios::binary | std::ios::trunc) << std::string(2000, 'y');
  OpenReport second;
  ASSERT_TRUE(OpenStore(&second));
  EXPECT_NE(first.setAside, second.setAside);
  EXPECT_EQ(SetAsideFiles(folder.Path()).size(), 2u);
}

TEST_F(StoreFaults, ALockedStoreIsWaitedForThenGivenUpForThatCall) {
  StoreOptions options = clock.Options();
  options.busyTimeout = std::chrono::milliseconds(50);
  auto store = LocalStore::Open(File(), options);
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->AddPress(SamplePress("早")));

  // Another copy in a long write.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(File().string().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(other, "BEGIN IMMEDIATE; DELETE FROM translations", nullptr, nullptr, nullptr),
      SQLITE_OK);
  EXPECT_FALSE(store->AddPress(SamplePress("晚")));
  EXPECT_FALSE(store->KeepTranslation({1, 1, "x"}, "y"));
  // Reading goes on meanwhile (the journal lets readers past a writer).
  EXPECT_EQ(store->ListPresses().size(), 1u);
  EXPECT_TRUE(store->LatestPress());

  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_TRUE(store->AddPress(SamplePress("晚")));
  EXPECT_EQ(store->ListPresses().size(), 2u);
}

TEST_F(StoreFaults, ANewerProgramsStoreIsLeftAlone) {
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE future(x); PRAGMA user_version=99", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  const auto size = std::filesystem::file_size(File());
  OpenReport report;
  EXPECT_FALSE(OpenStore(&report));
  EXPECT_TRUE(report.setAside.empty());
  EXPECT_EQ(std::filesystem::file_size(File()), size);
  EXPECT_EQ(AskFile(File(), "PRAGMA user_version"), 99);
}

#ifndef _WIN32
TEST_F(StoreFaults, ReadOnlyFolderGivesNoStoreAndNoFault) {
  if (config::testing::RunningAsRoot())
    GTEST_SKIP() << "permission bits do not stop the superuser";
  std::filesystem::permissions(folder.Path(), std::filesystem::perms(0500));
  EXPECT_FALSE(OpenStore());
  std::filesystem::permissions(folder.Path(), std::filesystem::perms(0700));
}

TEST_F(StoreFaults, ReadOnlyFileKeepsWhatItHasAndSavesNothing) {
  if (config::testing::RunningAsRoot())
    GTEST_SKIP() << "permission bits do not stop the superuser";
  {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->AddPress(SamplePress("旧")));
  }
  std::filesystem::permissions(File(), std::filesystem::perms(0400));
  std::filesystem::permissions(folder.Path(), std::filesystem::perms(0500));
  auto store = OpenStore();
  if (store) {
    EXPECT_FALSE(store->AddPress(SamplePress("新")));
    EXPECT_FALSE(store->KeepTranslation({1, 1, "x"}, "y"));
  }
  std::filesystem::permissions(folder.Path(), std::filesystem::perms(0700));
  EXPECT_TRUE(SetAsideFiles(folder.Path()).empty());
}
#endif

}  // namespace
}  // namespace sorvel::store::testing

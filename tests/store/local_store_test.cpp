// The store's main paths on real SQLite files: presses kept and listed, the translation
// cache and its age, the bound, the schema's version, two copies at once, and clearing.

#include <sqlite3.h>

#include <thread>

#include "store/press_record.h"
#include "store_test_support.h"
#ifndef _WIN32
#include "config/temp_folder_posix.h"
#endif

namespace sorvel::store::testing {
namespace {

using StoreFile = StoreTest;

// A fresh store has no latest press. The third version holds quotes, SQL LIKE characters and a
// CRLF, and the record must come back equal.
TEST_F(StoreFile, KeepsAPressAsItWasAndGivesItBack) {
  auto store = OpenStore();
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->LatestPress());
  PressRecord press = SamplePress("甲");
  press.versions[2] = "带引号的 ' \" 与 %_ 以及\r\n换行";
  const auto id = store->AddPress(press);
  ASSERT_TRUE(id);
  press.id = *id;
  EXPECT_EQ(store->LatestPress(), press);
  EXPECT_EQ(store->Press(*id), press);
  EXPECT_FALSE(store->Press(*id + 1));

  // The same file opened again (the next start) holds it too.
  store.reset();
  // The reset above closed the file first, so this is a second open of it, as at the next start.
  store = OpenStore();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->LatestPress(), press);
}

TEST_F(StoreFile, KeepsItsFileInAFolderWithAChineseName) {
  // A user's folder may hold any character: SQLite is given the name in UTF-8, which on
  // Windows is not the code page a narrow path would be converted to.
  const auto file = folder.Path() / u8"张三的论文" / kStoreFileName;
  std::filesystem::create_directories(file.parent_path());
  auto store = LocalStore::Open(file, clock.Options());
  ASSERT_TRUE(store);
  const PressRecord press = SamplePress("甲");
  ASSERT_TRUE(store->AddPress(press));
  store.reset();
  EXPECT_TRUE(std::filesystem::is_regular_file(file));

  store = LocalStore::Open(file, clock.Options());
  ASSERT_TRUE(store);
  const auto latest = store->LatestPress();
  ASSERT_TRUE(latest);
  EXPECT_EQ(latest->source, press.source);
}

TEST_F(StoreFile, ListsNewestFirstAndSearchesTheSourcesOnly) {
  auto store = OpenStore();
  ASSERT_TRUE(store);
  PressRecord first = SamplePress("一");
  // Two ideographic spaces and a CRLF: the listed first line drops the indent and stops at the
  // break.
  first.source = "\u3000\u3000第一段落的开头\r\n其余";
  first.shares[4] = 17;
  ASSERT_TRUE(store->AddPress(first));
  ASSERT_TRUE(store->AddPress(SamplePress("二")));
  PressRecord third = SamplePress("三");
  third.source = "100% 的 ' OR 1=1 -- 原文";
  ASSERT_TRUE(store->AddPress(third));

  const auto all = store->ListPresses();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].firstLine, "100% 的 ' OR 1=1 -- 原文");
  EXPECT_EQ(all[2].firstLine, "第一段落的开头");  // the indent says nothing in a list
  // The share at index 4 is what the listing gives as bestOfShare.
  EXPECT_EQ(all[2].bestOfShare, 17);
  EXPECT_EQ(all[2].time, kTestNow);
  // Ids grow with each add, and the list is newest first.
  EXPECT_GT(all[0].id, all[1].id);

  struct Case {
    const char* search;
    std::size_t found;
  } cases[] = {
      {"原文二", 1},      {"第二段", 1}, {"参考1", 0},  // versions are not searched
      {"' OR 1=1 --", 1}, {"%", 1},      {"_", 0},     {"第一段落", 1}, {"不存在", 0}, {"", 3},
  };
  // '%' finds only the one source with a percent sign and '_' finds none, so neither acts as a
  // wildcard; the empty search lists all three.
  for (const Case& c : cases)
    EXPECT_EQ(store->ListPresses(c.search).size(), c.found) << c.search;

  // Removing the middle press leaves the other two listed and its id no longer found.
  ASSERT_TRUE(store->RemovePress(all[1].id));
  EXPECT_EQ(store->ListPresses().size(), 2u);
  EXPECT_FALSE(store->Press(all[1].id));
}

TEST_F(StoreFile, KeepsTheNewestThousandPresses) {
  auto store = OpenStore();
  ASSERT_TRUE(store);
  std::int64_t firstKept = 0;
  // 1003 adds against kPressBound, 1000 as the test's name has it, drop the three oldest, k = 0 to
  // 2. The one added at k = 3 is then the oldest kept and last in the newest-first list.
  for (int k = 0; k < 1003; ++k) {
    const auto id = store->AddPress(SamplePress(std::to_string(k)));
    ASSERT_TRUE(id);
    if (k == 3)
      firstKept = *id;
  }
  const auto list = store->ListPresses();
  ASSERT_EQ(list.size(), kPressBound);
  EXPECT_EQ(list.back().id, firstKept);
  EXPECT_EQ(list.front().firstLine, "原文1002");
}

TEST_F(StoreFile, CachedTranslationsAreUsedForThirtyDaysAndRemovedAtOpenAfterThat) {
  auto store = OpenStore();
  ASSERT_TRUE(store);
  const CacheKey key{1, 1, "原文〔K1〕"};
  EXPECT_FALSE(store->FindTranslation(key));
  ASSERT_TRUE(store->KeepTranslation(key, "text [K1]"));
  EXPECT_EQ(store->FindTranslation(key), "text [K1]");
  // Only the exact text, service and direction.
  EXPECT_FALSE(store->FindTranslation({1, 1, "原文〔K1〕 "}));
  EXPECT_FALSE(store->FindTranslation({2, 1, "原文〔K1〕"}));
  EXPECT_FALSE(store->FindTranslation({1, 2, "原文〔K1〕"}));

  *clock.now = kTestNow + 30 * kDay;
  // Thirty days to the second still finds it; one second more does not.
  EXPECT_EQ(store->FindTranslation(key), "text [K1]");
  *clock.now = kTestNow + 30 * kDay + 1;
  EXPECT_FALSE(store->FindTranslation(key));
  // The expired row is only no longer found; it stays in the file until the next open removes it
  // and counts it in OpenReport::expired.
  EXPECT_EQ(AskFile(File(), "SELECT count(*) FROM translations"), 1);

  store.reset();
  OpenReport report;
  store = OpenStore(&report);
  ASSERT_TRUE(store);
  EXPECT_EQ(report.expired, 1);
  EXPECT_EQ(AskFile(File(), "SELECT count(*) FROM translations"), 0);
  // A fresh answer is kept anew.
  ASSERT_TRUE(store->KeepTranslation(key, "new"));
  EXPECT_EQ(store->FindTranslation(key), "new");
}

TEST_F(StoreFile, HasASchemaVersionAndTakesAnEmptyOldStoreForward) {
  // A version-0 store (made by SQLite alone, no tables yet) is taken to the current version.
  {
    sqlite3* db = nullptr;
    // Opened with SQLite directly, so the file has a table of its own but a user_version still at
    // 0.
    ASSERT_EQ(sqlite3_open(File().string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE other(x); INSERT INTO other VALUES(7)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  auto store = OpenStore();
  ASSERT_TRUE(store);
  EXPECT_EQ(AskFile(File(), "PRAGMA user_version"), kSchemaVersion);
  EXPECT_EQ(AskFile(File(), "SELECT x FROM other"), 7);  // nothing else touched
  EXPECT_TRUE(store->AddPress(SamplePress("甲")));
}

TEST_F(StoreFile, UsesTheWriteAheadJournal) {
  auto store = OpenStore();
  ASSERT_TRUE(store);
  sqlite3* db = nullptr;
  // A separate connection reads the journal mode, which a WAL database keeps in the file itself.
  ASSERT_EQ(sqlite3_open(File().string().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

#ifndef _WIN32
TEST_F(StoreFile, OwnerOnlyFileInAnOwnerOnlyFolder) {
  const std::filesystem::path inner = folder / "new-folder";
  auto store = LocalStore::Open(inner / kStoreFileName, clock.Options());
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->AddPress(SamplePress("甲")));
  // The folder the store creates is 0700, and its database and write-ahead files are 0600.
  EXPECT_EQ(config::testing::FileMode(inner), 0700u);
  EXPECT_EQ(config::testing::FileMode(inner / kStoreFileName), 0600u);
  EXPECT_EQ(config::testing::FileMode(inner / "Sorvel.db-wal"), 0600u);
  // A file others could read is made owner-only at the next open.
  store.reset();
  // Loosened to 0644 while closed; the next open must take it back to 0600.
  std::filesystem::permissions(inner / kStoreFileName, std::filesystem::perms(0644));
  store = LocalStore::Open(inner / kStoreFileName, clock.Options());
  ASSERT_TRUE(store);
  EXPECT_EQ(config::testing::FileMode(inner / kStoreFileName), 0600u);
}
#endif

TEST_F(StoreFile, TwoCopiesWriteAtOnce) {
  auto first = OpenStore();
  auto second = OpenStore();
  ASSERT_TRUE(first && second);
  // 60 presses and 60 cached translations per copy make 120 writes per thread, all of which must
  // succeed. 120 presses in all stays under the bound, so none is dropped.
  constexpr int kEach = 60;
  auto write = [](LocalStore* store, const std::string& who) {
    int written = 0;
    for (int k = 0; k < kEach; ++k) {
      written += store->AddPress(SamplePress(who + std::to_string(k))).has_value() ? 1 : 0;
      written += store->KeepTranslation({1, 1, who + std::to_string(k)}, "t") ? 1 : 0;
    }
    return written;
  };
  int firstWritten = 0;
  int secondWritten = 0;
  {
    std::jthread a([&] { firstWritten = write(first.get(), "甲"); });
    std::jthread b([&] { secondWritten = write(second.get(), "乙"); });
  }
  EXPECT_EQ(firstWritten, 2 * kEach);
  EXPECT_EQ(secondWritten, 2 * kEach);
  EXPECT_EQ(first->ListPresses().size(), 2u * kEach);
  EXPECT_EQ(second->ListPresses("乙").size(), std::size_t{kEach});
  EXPECT_EQ(second->FindTranslation({1, 1, "甲7"}), "t");
}

TEST_F(StoreFile, ClearLeavesNoTextInAnyFile) {
  auto store = OpenStore();
  ASSERT_TRUE(store);
  for (int k = 0; k < 20; ++k) {
    ASSERT_TRUE(store->AddPress(SamplePress("隐私文本" + std::to_string(k))));
    ASSERT_TRUE(store->KeepTranslation({1, 1, "隐私文本" + std::to_string(k)}, "private"));
  }
  // Taken before Clear to show that clearing shrinks the database file, not just its tables.
  const auto pagesBefore = AskFile(File(), "PRAGMA page_count");
  ASSERT_TRUE(store->Clear());
  EXPECT_TRUE(store->ListPresses().empty());
  EXPECT_FALSE(store->FindTranslation({1, 1, "隐私文本3"}));
  // The search covers the whole folder, not just the database file, so text left in any file
  // beside it fails the test.
  EXPECT_FALSE(AnyFileHolds(folder.Path(), "隐私文本"));
  EXPECT_LT(AskFile(File(), "PRAGMA page_count"), pagesBefore);
  // And the store goes on.
  EXPECT_TRUE(store->AddPress(SamplePress("新")));
}

TEST(PressRecordText, FirstLineIsTheFirstLineWithTextCutShort) {
  EXPECT_EQ(FirstLineOf(""), "");
  // Blank lines and leading ASCII and ideographic spaces are skipped, and the line ends at the
  // next CRLF.
  EXPECT_EQ(FirstLineOf("\r\n\r\n  \u3000第三行\r\n第四行"), "第三行");
  std::string longLine;
  for (int k = 0; k < 70; ++k)
    longLine += "字";
  // 字 takes three bytes in UTF-8, so a cut to kFirstLineLength characters is kFirstLineLength * 3
  // bytes of the line's 210.
  EXPECT_EQ(FirstLineOf(longLine), longLine.substr(0, kFirstLineLength * 3));
}

}  // namespace
}  // namespace sorvel::store::testing

// This month's use in Config.ini: the forms a figure is read in, the lock every copy of the
// program changes it under, and saves that add to what another copy stored.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "accounts/usage_ledger.h"
#include "config/baidu_account_config.h"
#include "config/file_lock.h"
#include "config/usage_file.h"
#include "temp_folder.h"

using sorvel::accounts::MonthlyUse;
using sorvel::accounts::UsageLedger;

namespace sorvel::config {
namespace {

using accounts::MonthlyUse;
using accounts::UsageLedger;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// 2026-01-15 in Beijing.
constexpr std::int64_t kJanuary = 1'768'435'200;

UsageLedger::Clock January() {
  return [] { return kJanuary; };
}

class UsageFileTest : public ::testing::Test {
 protected:
  TempFolder folder;
  const fs::path file = folder / "Config.ini";
};

TEST_F(UsageFileTest, EachFormOfAFigureReadsAsACountOrAsTheWholeFreeAmount) {
  constexpr std::uint64_t kBaiduFree = 50'000;
  constexpr std::uint64_t kTencentFree = 5'000'000;
  const struct Case {
    const char* usage;  // the lines of [Usage]
    MonthlyUse expected;
  } cases[] = {
      // Plain and grouped as the settings window shows a figure.
      {"Month=2026-01\r\nBaidu=12345\r\nTencent=7", {"2026-01", 12345, 7}},
      {"Month=2026-01\r\nBaidu=12,345\r\nTencent=1,234,567", {"2026-01", 12345, 1234567}},
      {"Month=2026-01\r\nBaidu=12 345\r\nTencent= 999 ", {"2026-01", 12345, 999}},
      {"Month=2026-01\r\nBaidu=\"49,990\"\r\nTencent=0", {"2026-01", 49990, 0}},
      // A missing figure is none; no keys at all are a file of an earlier version.
      {"Month=2026-01\r\nTencent=5", {"2026-01", 0, 5}},
      {"", {}},
      // A sign, letters, a grouping that is none, a count too large.
      {"Month=2026-01\r\nBaidu=-1\r\nTencent=2", {"2026-01", kBaiduFree, 2, true, false}},
      {"Month=2026-01\r\nBaidu=+10\r\nTencent=2", {"2026-01", kBaiduFree, 2, true, false}},
      {"Month=2026-01\r\nBaidu=12abc\r\nTencent=2", {"2026-01", kBaiduFree, 2, true, false}},
      {"Month=2026-01\r\nBaidu=1,23\r\nTencent=2", {"2026-01", kBaiduFree, 2, true, false}},
      {"Month=2026-01\r\nBaidu=1234,567\r\nTencent=2", {"2026-01", kBaiduFree, 2, true, false}},
      {"Month=2026-01\r\nBaidu=12,345 678\r\nTencent=2", {"2026-01", kBaiduFree, 2, true, false}},
      {"Month=2026-01\r\nBaidu=1.5\r\nTencent=2", {"2026-01", kBaiduFree, 2, true, false}},
      {"Month=2026-01\r\nBaidu=99999999999999999999\r\nTencent=2",
       {"2026-01", kBaiduFree, 2, true, false}},
      {"Month=2026-01\r\nBaidu=3\r\nTencent=x", {"2026-01", 3, kTencentFree, false, true}},
      // A month that cannot be read: both figures may be this month's.
      {"Month=2026-13\r\nBaidu=3\r\nTencent=4", {"", kBaiduFree, kTencentFree, true, true}},
      {"Month=2026/01\r\nBaidu=3\r\nTencent=4", {"", kBaiduFree, kTencentFree, true, true}},
      {"Month=\r\nBaidu=3", {"", kBaiduFree, kTencentFree, true, true}},
  };
  for (const Case& c : cases) {
    WriteFile(file, std::string("[Usage]\r\n") + c.usage + "\r\n");
    EXPECT_EQ(LoadUsage(file), c.expected) << c.usage;
  }
  // The free amount that stands in for an unreadable Baidu figure is the edition's.
  WriteFile(file, "[Options]\r\nBaiduEdition=advanced\r\n[Usage]\r\nMonth=2026-01\r\nBaidu=-5\r\n");
  EXPECT_EQ(LoadUsage(file), (MonthlyUse{"2026-01", 1'000'000, 0, true, false}));
}

TEST_F(UsageFileTest, AnUnreadableFigureStaysAsWrittenUntilUseIsAddedToIt) {
  WriteFile(file, "[APPID]\r\nAPPID=keep\r\n[Usage]\r\nMonth=2026-01\r\nBaidu=-1\r\nTencent=4\r\n");
  UsageLedger ledger(std::make_shared<UsageFile>(file), January());
  EXPECT_TRUE(ledger.Current().baiduUnreadable);
  EXPECT_FALSE(ledger.ReserveBaidu(1, 50'000));
  ledger.Add(accounts::Service::kTencent, 6);
  ASSERT_TRUE(ledger.Save());
  EXPECT_EQ(ReadFile(file),
            "[APPID]\r\nAPPID=keep\r\n[Usage]\r\nMonth=2026-01\r\nBaidu=-1\r\nTencent=10\r\n");
  // Put right by hand while the program runs: the next reservation reads it.
  WriteFile(file, "[APPID]\r\nAPPID=keep\r\n[Usage]\r\nMonth=2026-01\r\nBaidu=49,000\r\n");
  EXPECT_TRUE(ledger.ReserveBaidu(1000, 50'000));
  EXPECT_EQ(LoadUsage(file), (MonthlyUse{"2026-01", 50'000, 0}));
}

TEST_F(UsageFileTest, AHeldLockKeepsOthersOutUntilItIsGivenUp) {
  const fs::path lockFile = LockFileFor(file);
  EXPECT_EQ(lockFile.filename(), "Config.ini.lock");
  {
    const FileLock held(lockFile);
    ASSERT_TRUE(held.Held());
    // Another opening of the lock file, in this process or another, waits and gives up.
    const FileLock other(lockFile, 50ms);
    EXPECT_FALSE(other.Held());
  }
  const FileLock after(lockFile, 50ms);
  EXPECT_TRUE(after.Held());
  // A lock file that cannot be made is no lock, and says so at once.
  const FileLock nowhere(folder / "missing" / "Config.ini.lock");
  EXPECT_FALSE(nowhere.Held());
}

TEST_F(UsageFileTest, TwoCopiesPressingAtOnceNearTheFreeAmountTakeNoMoreThanIsLeft) {
  constexpr std::uint64_t kFree = 50'000;
  constexpr std::uint64_t kLeg = 49;  // one press's characters
  WriteFile(file,
            "[Options]\r\nBaiduEdition=standard\r\n[Usage]\r\nMonth=2026-01\r\n"
            "Baidu=49600\r\nTencent=0\r\n");
  // Two copies: each its own ledger and its own way into the file.
  UsageLedger first(std::make_shared<UsageFile>(file), January());
  UsageLedger second(std::make_shared<UsageFile>(file), January());
  std::atomic<std::uint64_t> sent{0};
  std::atomic<int> ready{0};
  const auto press = [&](UsageLedger& ledger) {
    ++ready;
    while (ready.load() < 2) {
    }
    while (ledger.ReserveBaidu(kLeg, kFree)) {
      ledger.AcceptReservedBaidu(kLeg);
      ledger.Add(accounts::Service::kTencent, 1);
      sent += kLeg;
    }
  };
  std::thread a(press, std::ref(first));
  std::thread b(press, std::ref(second));
  a.join();
  b.join();
  EXPECT_EQ(sent.load(), 400 / kLeg * kLeg);
  ASSERT_TRUE(first.Save());
  ASSERT_TRUE(second.Save());
  // The stored figure is what both sent; Tencent's counts, saved as changes, add up too.
  const MonthlyUse stored = LoadUsage(file);
  EXPECT_EQ(stored.baidu, 49'600 + sent.load());
  EXPECT_EQ(stored.tencent, sent.load() / kLeg);
  EXPECT_LE(stored.baidu, kFree);
  EXPECT_EQ(first.Refresh(), second.Refresh());
}

}  // namespace
}  // namespace sorvel::config

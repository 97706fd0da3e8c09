// This month's use: months in Beijing time, the free-amount guard at its edge, and what is
// handed over for saving.

#include "accounts/usage_ledger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "accounts/baidu_edition.h"
#include "accounts/usage_texts.h"
#include "jobs/job_texts.h"
#include "services/baidu/baidu_pace.h"
#include "support/test_pacer_clock.h"

using sorvel::jobs::IsNoticeInsteadOfVersion;
using sorvel::services::EditionPacer;
using sorvel::services::RequestPacer;
using sorvel::services::UseEditionRate;

namespace sorvel::accounts {
namespace {

// 2026-01-31 15:59:59 UTC is 23:59:59 on 31 January in Beijing; one second later it is
// February there, while still January in UTC.
constexpr std::int64_t kLastSecondOfJanuaryInBeijing = 1'769'875'199;

TEST(BeijingMonthTest, MonthsTurnAtMidnightInBeijing) {
  struct Case {
    std::int64_t unixSeconds;
    const char* month;
  };
  const Case cases[] = {
      {0, "1970-01"},
      {kLastSecondOfJanuaryInBeijing, "2026-01"},
      {kLastSecondOfJanuaryInBeijing + 1, "2026-02"},
      {1'772'294'399, "2026-02"},  // 2026-02-28 23:59:59 in Beijing
      {1'772'294'400, "2026-03"},
      {1'709'136'000, "2024-02"},  // 2024-02-29 00:00 in Beijing, a leap day
      {1'735'660'799, "2024-12"},  // 2024-12-31 23:59:59 in Beijing
      {1'735'660'800, "2025-01"},  // 2024-12-31 16:00 UTC: a new year in Beijing
  };
  for (const Case& c : cases)
    EXPECT_EQ(BeijingMonth(c.unixSeconds), c.month) << c.unixSeconds;
}

class UsageLedgerTest : public ::testing::Test {
 protected:
  std::shared_ptr<std::atomic<std::int64_t>> now =
      std::make_shared<std::atomic<std::int64_t>>(kLastSecondOfJanuaryInBeijing);
  UsageLedger::Clock Clock() {
    return [now = now] { return now->load(); };
  }
};

TEST_F(UsageLedgerTest, ANewMonthInBeijingStartsFromNothing) {
  UsageLedger ledger({"2026-01", 1200, 300}, Clock());
  EXPECT_EQ(ledger.Current(), (MonthlyUse{"2026-01", 1200, 300}));
  ledger.Add(Service::kBaidu, 10);
  EXPECT_EQ(ledger.Current().baidu, 1210u);

  now->store(kLastSecondOfJanuaryInBeijing + 1);
  EXPECT_EQ(ledger.Current(), (MonthlyUse{"2026-02", 0, 0}));
  ledger.Add(Service::kTencent, 7);
  ledger.Add(Service::kSogou, 99);  // no account, not counted
  EXPECT_EQ(ledger.Current(), (MonthlyUse{"2026-02", 0, 7}));
}

TEST_F(UsageLedgerTest, UseSavedForAnotherMonthOrNoneCountsAsNone) {
  for (const char* month : {"2025-12", "", "2026-13"}) {
    UsageLedger ledger({month, 40000, 5}, Clock());
    EXPECT_EQ(ledger.Current(), (MonthlyUse{"2026-01", 0, 0})) << month;
    EXPECT_FALSE(ledger.HasUnsaved());
  }
}

TEST_F(UsageLedgerTest, TheGuardLetsARequestReachTheFreeAmountExactlyAndNoFurther) {
  const std::uint64_t free = LimitsOf(BaiduEdition::kStandard).freeCharactersMonth;
  UsageLedger ledger({"2026-01", free - 10, 0}, Clock());
  EXPECT_FALSE(ledger.ReserveBaidu(11, free));  // one past
  EXPECT_TRUE(ledger.ReserveBaidu(10, free));   // exactly the free amount
  // What is reserved counts for the next request already.
  EXPECT_FALSE(ledger.ReserveBaidu(1, free));
  ledger.AcceptReservedBaidu(10);
  EXPECT_EQ(ledger.Current().baidu, free);
  EXPECT_FALSE(ledger.ReserveBaidu(1, free));
  // The setting that lifts the guard.
  EXPECT_TRUE(ledger.ReserveBaidu(500, std::nullopt));
  ledger.AcceptReservedBaidu(500);
  EXPECT_EQ(ledger.Current().baidu, free + 500);
}

TEST_F(UsageLedgerTest, AReservationGivenBackFreesItsCharactersAndCountsNothing) {
  UsageLedger ledger({"2026-01", 0, 0}, Clock());
  ASSERT_TRUE(ledger.ReserveBaidu(100, 100));
  ledger.ReleaseBaidu(100);
  EXPECT_EQ(ledger.Current().baidu, 0u);
  EXPECT_TRUE(ledger.ReserveBaidu(100, 100));
  // Giving back more than is reserved gives back only what is.
  ledger.ReleaseBaidu(500);
  EXPECT_EQ(ledger.Current().baidu, 0u);
}

TEST_F(UsageLedgerTest, SumsSaturateInsteadOfWrapping) {
  constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(SaturatingAdd(kMost - 1, 5), kMost);
  EXPECT_EQ(SaturatingAdd(2, 3), 5u);
  UsageLedger ledger({"2026-01", kMost - 10, kMost - 1}, Clock());
  ledger.Add(Service::kBaidu, 100);
  ledger.Add(Service::kTencent, 100);
  EXPECT_EQ(ledger.Current(), (MonthlyUse{"2026-01", kMost, kMost}));
  // Beyond the free amount with the guard lifted, a figure at its top stays there.
  EXPECT_TRUE(ledger.ReserveBaidu(kMost, std::nullopt));
  EXPECT_EQ(ledger.Current().baidu, kMost);
  // With the guard on, nothing past the bound gets through, however large the request.
  UsageLedger fresh({"2026-01", 10, 0}, Clock());
  EXPECT_FALSE(fresh.ReserveBaidu(kMost, 50'000));
  EXPECT_FALSE(fresh.ReserveBaidu(kMost - 5, 50'000));
}

// Config.ini as every copy sees it: one figure, changed under one lock.
class SharedStore final : public UsageStore {
 public:
  explicit SharedStore(MonthlyUse stored) : stored_(std::move(stored)) {}
  bool Update(const std::function<bool(MonthlyUse&)>& change) override {
    std::lock_guard lock(mutex_);
    if (failing_)
      return false;
    MonthlyUse copy = stored_;
    if (change(copy)) {
      // As the file does: a figure still marked unreadable keeps what stands there.
      if (copy.baiduUnreadable)
        copy.baidu = stored_.baidu;
      if (copy.tencentUnreadable)
        copy.tencent = stored_.tencent;
      stored_ = copy;
      ++writes_;
    }
    return true;
  }
  MonthlyUse Stored() {
    std::lock_guard lock(mutex_);
    return stored_;
  }
  int Writes() {
    std::lock_guard lock(mutex_);
    return writes_;
  }
  void SetFailing(bool failing) {
    std::lock_guard lock(mutex_);
    failing_ = failing;
  }

 private:
  std::mutex mutex_;
  MonthlyUse stored_;
  int writes_ = 0;
  bool failing_ = false;
};

TEST_F(UsageLedgerTest, TwoCopiesReservingAtOnceNeverPassTheFreeAmountTogether) {
  constexpr std::uint64_t kFree = 50'000;
  constexpr std::uint64_t kPiece = 7;
  auto store = std::make_shared<SharedStore>(MonthlyUse{"2026-01", kFree - 400, 0});
  UsageLedger first(store, Clock());
  UsageLedger second(store, Clock());
  std::atomic<std::uint64_t> granted{0};
  const auto press = [&](UsageLedger& ledger) {
    while (ledger.ReserveBaidu(kPiece, kFree)) {
      ledger.AcceptReservedBaidu(kPiece);
      granted += kPiece;
    }
  };
  std::thread a(press, std::ref(first));
  std::thread b(press, std::ref(second));
  a.join();
  b.join();
  // Between them they take what was left, to the last whole piece, and not one more.
  EXPECT_EQ(granted.load(), 400 / kPiece * kPiece);
  EXPECT_EQ(store->Stored().baidu, kFree - 400 + granted.load());
  EXPECT_TRUE(first.Save());
  EXPECT_TRUE(second.Save());
  EXPECT_EQ(store->Stored().baidu, kFree - 400 + granted.load());
}

TEST_F(UsageLedgerTest, ASaveStoresTheChangeSinceTheLastSaveNotATotal) {
  auto store = std::make_shared<SharedStore>(MonthlyUse{"2026-01", 100, 1000});
  UsageLedger first(store, Clock());
  UsageLedger second(store, Clock());
  first.Add(Service::kTencent, 10);
  second.Add(Service::kTencent, 20);
  EXPECT_EQ(first.Current().tencent, 1010u);
  EXPECT_TRUE(first.Save());
  EXPECT_TRUE(second.Save());
  EXPECT_EQ(store->Stored().tencent, 1030u);
  EXPECT_EQ(second.Current().tencent, 1030u);
  // The first copy sees the other's use when it reads again.
  EXPECT_EQ(first.Refresh().tencent, 1030u);
  // Nothing new: nothing written.
  const int writes = store->Writes();
  EXPECT_TRUE(first.Save());
  EXPECT_EQ(store->Writes(), writes);

  // A reservation is stored at once; given back (never sent), it is taken off at the next
  // save, whatever the other copy stored meanwhile.
  ASSERT_TRUE(first.ReserveBaidu(50, std::nullopt));
  EXPECT_EQ(store->Stored().baidu, 150u);
  second.Add(Service::kBaidu, 5);
  EXPECT_TRUE(second.Save());
  first.ReleaseBaidu(50);
  EXPECT_TRUE(first.Save());
  EXPECT_EQ(store->Stored().baidu, 105u);
}

TEST_F(UsageLedgerTest, UseTheStoreCouldNotTakeIsKeptForTheNextSaveAndStillGuarded) {
  auto store = std::make_shared<SharedStore>(MonthlyUse{"2026-01", 49'990, 0});
  UsageLedger ledger(store, Clock());
  store->SetFailing(true);
  ledger.Add(Service::kTencent, 3);
  EXPECT_FALSE(ledger.Save());
  EXPECT_TRUE(ledger.HasUnsaved());
  // This copy's own figures still guard the free amount.
  EXPECT_TRUE(ledger.ReserveBaidu(10, 50'000));
  EXPECT_FALSE(ledger.ReserveBaidu(1, 50'000));
  store->SetFailing(false);
  EXPECT_TRUE(ledger.Save());
  EXPECT_FALSE(ledger.HasUnsaved());
  EXPECT_EQ(store->Stored(), (MonthlyUse{"2026-01", 50'000, 3}));
}

TEST_F(UsageLedgerTest, AStoredMonthBeforeThisOneCountsAsNoneAndIsReplacedAtTheFirstSave) {
  auto store = std::make_shared<SharedStore>(MonthlyUse{"2025-12", 49'000, 70});
  UsageLedger ledger(store, Clock());
  EXPECT_EQ(ledger.Current(), (MonthlyUse{"2026-01", 0, 0}));
  ledger.Add(Service::kTencent, 4);
  EXPECT_TRUE(ledger.Save());
  EXPECT_EQ(store->Stored(), (MonthlyUse{"2026-01", 0, 4}));
}

TEST_F(UsageLedgerTest, AnUnreadableFigureCountsAsTheFreeAmountUntilUseIsAddedToIt) {
  // The store gives the free amount for a figure it cannot read, and says so.
  MonthlyUse unreadable{"2026-01", 50'000, 12, true, false};
  auto store = std::make_shared<SharedStore>(unreadable);
  UsageLedger ledger(store, Clock());
  EXPECT_FALSE(ledger.ReserveBaidu(1, 50'000));
  EXPECT_TRUE(ledger.Current().baiduUnreadable);
  // Tencent's use is stored; the Baidu figure stays as it stands, to be put right.
  ledger.Add(Service::kTencent, 3);
  EXPECT_TRUE(ledger.Save());
  EXPECT_EQ(store->Stored(), (MonthlyUse{"2026-01", 50'000, 15, true, false}));
  // An unreadable month may be this one: its figures count too.
  auto noMonth = std::make_shared<SharedStore>(MonthlyUse{"", 50'000, 5'000'000, true, true});
  UsageLedger other(noMonth, Clock());
  EXPECT_FALSE(other.ReserveBaidu(1, 50'000));
  EXPECT_TRUE(other.Current().tencentUnreadable);
  // With the guard lifted the request goes, and the figure stored is the free amount and more.
  EXPECT_TRUE(other.ReserveBaidu(30, std::nullopt));
  EXPECT_EQ(noMonth->Stored().baidu, 50'030u);
  EXPECT_FALSE(noMonth->Stored().baiduUnreadable);
  EXPECT_EQ(noMonth->Stored().month, "2026-01");
}

TEST(UsageTextsTest, FiguresAreGroupedAndTheNoticeIsAnEngineNotice) {
  EXPECT_EQ(GroupedCount(0), "0");
  EXPECT_EQ(GroupedCount(999), "999");
  EXPECT_EQ(GroupedCount(12345), "12,345");
  EXPECT_EQ(GroupedCount(2000000), "2,000,000");
  EXPECT_EQ(MonthlyUseLine(12345, 50000), "本月经本程序已用 12,345 / 50,000 字符");
  const std::string notice = FreeAmountUsedUpNotice(BaiduEdition::kStandard, 49990, 20);
  EXPECT_TRUE(IsNoticeInsteadOfVersion(notice.substr(0, notice.find("\r\n"))));
  EXPECT_NE(notice.find("超出免费额度后继续（按百度标准计费）"), std::string::npos);
  EXPECT_NE(notice.find("下月"), std::string::npos);
  EXPECT_NE(notice.find("49,990 / 50,000"), std::string::npos);
  // The notice for a figure that could not be read says where to put it right.
  const std::string unreadable = UnreadableUseNotice("2026-01");
  EXPECT_TRUE(IsNoticeInsteadOfVersion(unreadable.substr(0, unreadable.find("\r\n"))));
  for (const char* part : {"Config.ini", "[Usage]", "Month=", "2026-01", "Baidu=", "【参数设置】"})
    EXPECT_NE(unreadable.find(part), std::string::npos) << part;
  EXPECT_EQ(UnreadableUseLine(50000),
            "本月经本程序已用：Config.ini 中的数字无法读取，按 50,000 / 50,000 字符计");
}

TEST(BaiduEditionTest, EachEditionsRateLongestRequestAndFreeAmount) {
  struct Case {
    BaiduEdition edition;
    int perSecond;
    std::size_t longestQuery;
    std::size_t freeAmount;
    std::chrono::milliseconds interval;
    // Added to the interval: a twentieth of it, at least what covers the jitter of a fresh
    // connection's arrival and at most what costs the standard edition little.
    std::chrono::milliseconds margin;
  };
  using std::chrono::milliseconds;
  const Case cases[] = {
      {BaiduEdition::kStandard, 1, 1000, 50'000, milliseconds(1000), milliseconds(25)},
      {BaiduEdition::kAdvanced, 10, 6000, 1'000'000, milliseconds(100), milliseconds(10)},
      {BaiduEdition::kPremium, 100, 6000, 2'000'000, milliseconds(10), milliseconds(10)},
  };
  for (const Case& c : cases) {
    const BaiduEditionLimits& limits = LimitsOf(c.edition);
    EXPECT_EQ(limits.requestsPerSecond, c.perSecond);
    EXPECT_EQ(limits.longestQuery, c.longestQuery);
    EXPECT_EQ(limits.freeCharactersMonth, c.freeAmount);
    EXPECT_EQ(PaceIntervalOf(c.edition), c.interval);
    EXPECT_EQ(PaceMarginOf(c.edition), c.margin);
    // The pacer spaces at the edition's rate and margin from the first request, and so it does
    // when another edition is put into force.
    const auto clock = std::make_shared<sorvel::testing::TestPacerClock>(true);
    const auto pacer = EditionPacer(c.edition, clock);
    EXPECT_EQ(pacer->CurrentPace(), RequestPacer::Pace::kPaced);
    EXPECT_EQ(pacer->Interval(), c.interval);
    const auto send = [&] {
      RequestPacer::Turn turn = pacer->Join();
      EXPECT_TRUE(turn.Wait({}));
      turn.Answered();
      return clock->Now();
    };
    const auto first = send();
    EXPECT_EQ(send() - first, c.interval + c.margin);
    const BaiduEdition other =
        c.edition == BaiduEdition::kStandard ? BaiduEdition::kPremium : BaiduEdition::kStandard;
    UseEditionRate(*pacer, other);
    const auto before = send();
    EXPECT_EQ(send() - before, PaceIntervalOf(other) + PaceMarginOf(other));
  }
}

}  // namespace
}  // namespace sorvel::accounts

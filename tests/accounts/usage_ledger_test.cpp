// This month's use: months in Beijing time, the free-amount guard at its edge, and what is
// handed over for saving.

#include "accounts/usage_ledger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "accounts/baidu_edition.h"
#include "accounts/usage_texts.h"
#include "services/baidu/baidu_pace.h"
#include "services/common/engine_texts.h"
#include "support/test_pacer_clock.h"

namespace sorvel::engine {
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
    EXPECT_FALSE(ledger.TakeUnsaved().has_value());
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
  EXPECT_FALSE(ledger.TakeUnsaved().has_value());
  EXPECT_TRUE(ledger.ReserveBaidu(100, 100));
}

TEST_F(UsageLedgerTest, ChangedUseIsHandedOverOnceAndAgainWhenItCouldNotBeSaved) {
  UsageLedger ledger({"2026-01", 5, 0}, Clock());
  EXPECT_FALSE(ledger.TakeUnsaved().has_value());
  ledger.Add(Service::kBaidu, 3);
  EXPECT_EQ(ledger.TakeUnsaved(), (MonthlyUse{"2026-01", 8, 0}));
  EXPECT_FALSE(ledger.TakeUnsaved().has_value());
  ledger.KeepUnsaved();
  EXPECT_EQ(ledger.TakeUnsaved(), (MonthlyUse{"2026-01", 8, 0}));
}

TEST(UsageTextsTest, FiguresAreGroupedAndTheNoticeIsAnEngineNotice) {
  EXPECT_EQ(GroupedCount(0), "0");
  EXPECT_EQ(GroupedCount(999), "999");
  EXPECT_EQ(GroupedCount(12345), "12,345");
  EXPECT_EQ(GroupedCount(2000000), "2,000,000");
  EXPECT_EQ(MonthlyUseLine(12345, 50000), "本月经本程序已用 12,345 / 50,000 字符");
  const std::string notice = FreeAmountUsedUpNotice(BaiduEdition::kStandard, 49990, 20);
  EXPECT_TRUE(IsEngineNotice(notice.substr(0, notice.find("\r\n"))));
  EXPECT_NE(notice.find("超出免费额度后继续（按百度标准计费）"), std::string::npos);
  EXPECT_NE(notice.find("下月"), std::string::npos);
  EXPECT_NE(notice.find("49,990 / 50,000"), std::string::npos);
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
}  // namespace sorvel::engine

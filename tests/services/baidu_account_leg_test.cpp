// The Baidu leg with an account: pieces as long as the edition allows, counted as the service
// counts them; the free-amount guard; and which requests count towards this month's use.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>

#include "accounts/baidu_edition.h"
#include "accounts/usage_ledger.h"
#include "jobs/job_texts.h"
#include "services/baidu/baidu_leg.h"
#include "support/fault_injection.h"
#include "support/leg_test_support.h"
#include "text/text_pieces.h"

using sorvel::accounts::BaiduAccount;
using sorvel::accounts::BaiduEdition;
using sorvel::accounts::BeijingMonth;
using sorvel::accounts::LimitsOf;
using sorvel::accounts::MonthlyUse;
using sorvel::accounts::UsageLedger;
using sorvel::jobs::IsNoticeInsteadOfVersion;
using sorvel::jobs::ResultBox;

namespace sorvel::services {
namespace {

using namespace std::chrono_literals;

// Holds the fake's answers after the first ones until released.
struct Gate {
  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
  int calls = 0;
};
using sorvel::testing::FakeBaiduService;
using testing::FakeCredentials;
using testing::FastSettings;
using testing::LegRun;
using Status = LegResult::Status;

constexpr char kSalt[] = "1435660288";

// n Chinese characters: three UTF-8 bytes each, one character each for the service.
std::string Chinese(std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i)
    text += "字";
  return text;
}

class BaiduAccountLegTest : public ::testing::Test {
 protected:
  BaiduAccountLegTest() : run(FastSettings(baidu.Url(), "http://127.0.0.1:9/")) {
    credentials.Set(FakeCredentials());
    run.settings.baiduAccount = std::make_shared<LockedValue<BaiduAccount>>();
  }
  void UseAccount(BaiduEdition edition, bool beyondFree = false) {
    run.settings.baiduAccount->Set({edition, beyondFree});
  }
  void UseLedger(std::uint64_t used) {
    run.settings.usage =
        std::make_shared<UsageLedger>(MonthlyUse{BeijingMonth(kNow), used, 0}, [] { return kNow; });
  }
  LegResult Translate(const std::string& text) {
    return BaiduLeg(Direction::ChineseToEnglish, text, kSalt, credentials,
                    run.Context(ResultBox::Reference1));
  }
  std::uint64_t Used() { return run.settings.usage->Current().baidu; }

  static constexpr std::int64_t kNow = 1'769'875'199;
  FakeBaiduService baidu;
  LegRun run;
  CredentialStore credentials;
};

TEST_F(BaiduAccountLegTest, PiecesHoldAtMostTheEditionsLongestRequestInCharacters) {
  struct Case {
    BaiduEdition edition;
    std::size_t characters;
    std::size_t requests;
  };
  // One character over the longest request takes a second request; in UTF-8 bytes the
  // standard edition's longest is 3000, which the old byte rule let through whole.
  const Case cases[] = {
      {BaiduEdition::kStandard, 1000, 1},
      {BaiduEdition::kStandard, 1001, 2},
      {BaiduEdition::kAdvanced, 6000, 1},
      {BaiduEdition::kPremium, 6001, 2},
  };
  for (const Case& c : cases) {
    FakeBaiduService service;
    service.SetQueryLimit(LimitsOf(c.edition).longestQuery);
    LegRun leg(FastSettings(service.Url(), "http://127.0.0.1:9/"));
    leg.settings.baiduAccount = std::make_shared<LockedValue<BaiduAccount>>();
    leg.settings.baiduAccount->Set({c.edition, false});
    const LegResult result = BaiduLeg(Direction::ChineseToEnglish, Chinese(c.characters), kSalt,
                                      credentials, leg.Context(ResultBox::Reference1));
    EXPECT_EQ(result.status, Status::kTranslated) << c.characters;
    EXPECT_EQ(service.RequestCount(), c.requests) << c.characters;
    EXPECT_EQ(service.OversizedQueries(), 0u) << c.characters;
    EXPECT_LE(service.LongestQuery(), LimitsOf(c.edition).longestQuery);
  }
}

TEST_F(BaiduAccountLegTest, WithoutAnAccountTheStandardEditionsLengthApplies) {
  run.settings.baiduAccount.reset();
  baidu.SetQueryLimit(1000);
  EXPECT_EQ(Translate(Chinese(1200)).status, Status::kTranslated);
  EXPECT_EQ(baidu.RequestCount(), 2u);
  EXPECT_EQ(baidu.OversizedQueries(), 0u);
}

TEST_F(BaiduAccountLegTest, AcceptedCharactersCountAndTheFreeAmountIsReachedExactly) {
  const std::uint64_t free = LimitsOf(BaiduEdition::kStandard).freeCharactersMonth;
  UseLedger(free - 10);
  ASSERT_EQ(Translate(Chinese(10)).status, Status::kTranslated);
  EXPECT_EQ(Used(), free);
  EXPECT_EQ(baidu.RequestCount(), 1u);

  // One character past it: not sent, and the box says why and how to go on.
  const LegResult refused = Translate("字");
  EXPECT_EQ(refused.status, Status::kFailed);
  EXPECT_EQ(baidu.RequestCount(), 1u);
  EXPECT_EQ(Used(), free);
  EXPECT_TRUE(IsNoticeInsteadOfVersion(refused.text.substr(0, refused.text.find("\r\n"))));
  EXPECT_NE(refused.text.find("超出免费额度后继续"), std::string::npos);
}

TEST_F(BaiduAccountLegTest, ALegThatWouldPassTheFreeAmountSendsNoneOfItsPieces) {
  UseLedger(LimitsOf(BaiduEdition::kStandard).freeCharactersMonth - 1500);
  EXPECT_EQ(Translate(Chinese(1600)).status, Status::kFailed);  // two pieces, 1600 characters
  EXPECT_EQ(baidu.RequestCount(), 0u);
}

TEST_F(BaiduAccountLegTest, TheSettingLiftsTheGuardAndEachEditionHasItsOwnAmount) {
  UseLedger(LimitsOf(BaiduEdition::kStandard).freeCharactersMonth);
  UseAccount(BaiduEdition::kStandard, true);
  EXPECT_EQ(Translate(Chinese(5)).status, Status::kTranslated);
  UseAccount(BaiduEdition::kAdvanced);  // 1 000 000 free: far from used up
  EXPECT_EQ(Translate(Chinese(5)).status, Status::kTranslated);
  EXPECT_EQ(Used(), LimitsOf(BaiduEdition::kStandard).freeCharactersMonth + 10);
}

TEST_F(BaiduAccountLegTest, OnlyAnswersWithoutAnErrorCodeCount) {
  UseLedger(0);
  baidu.FailNext(2, FakeBaiduService::Mode::kErrorCode);  // 52001, retried
  ASSERT_EQ(Translate("这是一句话。").status, Status::kTranslated);
  EXPECT_EQ(baidu.RequestCount(), 3u);
  EXPECT_EQ(Used(), 6u);

  baidu.SetMode(FakeBaiduService::Mode::kErrorCode);
  baidu.SetErrorCode("54001");  // a bad signature ends the leg
  EXPECT_EQ(Translate("另一句。").status, Status::kFailed);
  EXPECT_EQ(Used(), 6u);
  // Nothing stays reserved: the whole rest of the amount can still be spent.
  const std::uint64_t rest = LimitsOf(BaiduEdition::kStandard).freeCharactersMonth - 6;
  EXPECT_TRUE(run.settings.usage->ReserveBaidu(rest, rest + 6));
}

TEST_F(BaiduAccountLegTest, APieceSentBeforeAStopCountsAndOneNeverSentDoesNot) {
  UseLedger(0);
  // The first piece is answered; the second is held until the test lets it go, and the third
  // is never sent.
  // Shared with the fake's threads, which may still answer after the test's end.
  auto gate = std::make_shared<Gate>();
  baidu.SetTranslation([gate](std::string_view from, std::string_view to, std::string_view line) {
    std::unique_lock lock(gate->mutex);
    if (++gate->calls > 1)
      gate->released.wait_for(lock, 20s, [&] { return gate->release; });
    return FakeBaiduService::DefaultTranslation(from, to, line);
  });
  auto leg = std::async(std::launch::async, [&] { return Translate(Chinese(2500)); });
  ASSERT_TRUE(baidu.WaitForRequests(2));
  run.stop.request_stop();
  EXPECT_EQ(leg.get().status, Status::kStopped);
  {
    std::lock_guard lock(gate->mutex);
    gate->release = true;
  }
  gate->released.notify_all();
  // The second piece's request went out: the service may have billed it.
  EXPECT_EQ(Used(), 2000u);
  EXPECT_EQ(baidu.RequestCount(), 2u);
  // The third piece's reservation was given back.
  EXPECT_FALSE(run.settings.usage->ReserveBaidu(48'001, 50'000));
  EXPECT_TRUE(run.settings.usage->ReserveBaidu(48'000, 50'000));
}

TEST_F(BaiduAccountLegTest, ATryThatMayHaveReachedTheServiceCountsOneAnsweredWithAnErrorDoesNot) {
  using sorvel::testing::Fault;
  const struct Case {
    Fault firstTry;
    bool counted;  // besides the try that translates
  } cases[] = {
      {Fault::kResetBeforeAnswer, true},  // the request arrived
      {Fault::kResetMidBody, true},
      {Fault::kNeverAnswer, true},  // given up after the time-out
      {Fault::kCutMarkers, true},
      {Fault::kHtml502, false},  // a gateway's error page: nothing translated
      {Fault::kHtml403, false},
  };
  run.settings.baiduTimeout = 300ms;
  for (const Case& c : cases) {
    UseLedger(0);
    std::atomic<int> served{0};
    baidu.Faults().SetChooser([&] { return served++ == 0 ? c.firstTry : Fault::kNone; });
    ASSERT_EQ(Translate("这是一句话。").status, Status::kTranslated) << FaultName(c.firstTry);
    EXPECT_EQ(Used(), c.counted ? 12u : 6u) << FaultName(c.firstTry);
  }
  baidu.Faults().SetChooser({});
}

}  // namespace
}  // namespace sorvel::services

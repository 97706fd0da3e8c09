// The legs against services that fail in every way the fault injector knows: each fault
// costs at most one try (bounded by the time-outs), shows the retry notice, and the leg then
// gets the real translation; the few broken answers that still hold a readable translation
// are taken at once, with exactly the text the table gives. Nothing crashes, hangs or grows
// without bound.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "services/baidu/baidu_leg.h"
#include "services/common/leg_notices.h"
#include "services/sogou/sogou_leg.h"
#include "services/tencent/tencent_leg.h"
#include "support/fake_tencent_service.h"
#include "support/leg_test_support.h"

using sorvel::jobs::JobSettings;
using sorvel::jobs::ResultBox;

namespace sorvel::services {
namespace {

using namespace std::chrono_literals;
using sorvel::testing::AllFaults;
using sorvel::testing::Fault;
using sorvel::testing::FaultName;
using sorvel::testing::FaultyHandler;
using testing::FakeCredentials;
using testing::FastSettings;
using testing::LegRun;
using Clock = std::chrono::steady_clock;

// The first try of each round gets the fault, every later one a good answer. A redirect
// loop takes a whole try of requests (the first and its ten redirects) to show.
void FailFirstRequestWith(FaultyHandler& faults, Fault fault) {
  auto left = std::make_shared<std::atomic<int>>(fault == Fault::kRedirectLoop ? 11 : 1);
  faults.SetChooser([left, fault] { return left->fetch_sub(1) > 0 ? fault : Fault::kNone; });
}

// Faults whose answer a leg takes instead of retrying, with the translation it then gives.
// Every other fault costs one try.
using TakenAnswers = std::map<Fault, std::string>;

class FaultTest : public ::testing::Test {
 protected:
  FaultTest() : run(Settings()) { credentials.Set(FakeCredentials()); }

  JobSettings Settings() {
    JobSettings settings = FastSettings(baidu.Url(), sogou.Url());
    settings.baiduTimeout = 1s;
    settings.sogouTimeoutSeconds = 1;
    settings.tencentUrl = tencent.Url();
    settings.tencentTimeout = 1s;
    settings.secondService = std::make_shared<SecondServiceStore>();
    settings.secondService->Set({SecondService::kTencent,
                                 {sorvel::testing::FakeTencentService::kSecretId,
                                  sorvel::testing::FakeTencentService::kSecretKey}});
    return settings;
  }

  // Runs one leg to its end and checks what the box and the result show.
  template <typename Leg>
  void Expect(Fault fault, Leg leg, const std::string& expected, const std::string& notice,
              const TakenAnswers& taken = {}) {
    SCOPED_TRACE(FaultName(fault));
    run.boxes.Clear();
    const auto start = Clock::now();
    const LegResult result = leg();
    EXPECT_LT(Clock::now() - start, 30s);
    ASSERT_EQ(result.status, LegResult::Status::kTranslated);
    const auto writes = run.boxes.Writes();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    if (const auto answer = taken.find(fault); answer != taken.end()) {
      EXPECT_EQ(result.text, answer->second);
      EXPECT_TRUE(writes.empty());
      std::printf("  %-20s taken as an answer after %lld ms\n", FaultName(fault).c_str(),
                  static_cast<long long>(took.count()));
      return;
    }
    std::printf("  %-20s %zu retry notice(s), recovered after %lld ms\n", FaultName(fault).c_str(),
                writes.size(), static_cast<long long>(took.count()));
    EXPECT_EQ(result.text, expected);
    ASSERT_FALSE(writes.empty());
    for (const auto& write : writes)
      EXPECT_EQ(testing::NoticeLine(write.text), notice);
  }

  sorvel::testing::FakeBaiduService baidu;
  sorvel::testing::FakeSogouService sogou;
  sorvel::testing::FakeTencentService tencent;
  CredentialStore credentials;
  LegRun run;
};

TEST_F(FaultTest, BaiduLegRecoversFromEveryFault) {
  const TakenAnswers taken = {
      // The deflate data is whole; only the trailer that checks it is missing.
      {Fault::kTruncatedGzip, "marker answer"},
      // Each broken byte becomes U+FFFD.
      {Fault::kInvalidUtf8, "marker\uFFFD\uFFFD\uFFFD answer"},
      // A decoded NUL is dropped; the rest of the translation stays.
      {Fault::kNulEscape, "marker answer"},
  };
  for (const Fault fault : AllFaults()) {
    FailFirstRequestWith(baidu.Faults(), fault);
    Expect(
        fault,
        [&] {
          return BaiduLeg(Direction::ChineseToEnglish, "苹果", "1435660288", credentials,
                          run.Context(ResultBox::Reference1));
        },
        "[Baidu zh>en] 苹果", LoadFailedNotice(), taken);
  }
}

TEST_F(FaultTest, SogouLegRecoversFromEveryFault) {
  // The web access client does not decode gzip, so a truncated gzip answer has no marker.
  const TakenAnswers taken = {
      {Fault::kInvalidUtf8, "marker\uFFFD\uFFFD\uFFFD answer"},
      {Fault::kNulEscape, "marker answer"},
  };
  for (const Fault fault : AllFaults()) {
    FailFirstRequestWith(sogou.Faults(), fault);
    Expect(
        fault,
        [&] {
          return SogouLeg(Direction::EnglishToChinese, "apple", run.Context(ResultBox::Reference2));
        },
        "[Sogou en>zh] apple", "修改失败，正在重试……", taken);
  }
}

TEST_F(FaultTest, TencentLegRecoversFromEveryFault) {
  // Like the web access client, the leg's request object does not decode gzip.
  const TakenAnswers taken = {
      {Fault::kInvalidUtf8, "marker\uFFFD\uFFFD\uFFFD answer"},
      {Fault::kNulEscape, "marker answer"},
  };
  for (const Fault fault : AllFaults()) {
    FailFirstRequestWith(tencent.Faults(), fault);
    Expect(
        fault,
        [&] {
          return TencentLeg(Direction::ChineseToEnglish, "苹果",
                            run.Context(ResultBox::Reference2));
        },
        "[Tencent zh>en] 苹果", LoadFailedNotice(), taken);
  }
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
long PeakResidentKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0)
      return std::stol(line.substr(6));
  }
  return 0;
}

TEST_F(FaultTest, HugeAnswersKeepMemoryBounded) {
  // A 100 MiB body and a gzip bomb of about 1 GiB are cut at the 32 MiB body bound.
  for (const Fault fault : {Fault::kHugeBody, Fault::kGzipBomb, Fault::kEndlessBody}) {
    FailFirstRequestWith(baidu.Faults(), fault);
    Expect(
        fault,
        [&] {
          return BaiduLeg(Direction::ChineseToEnglish, "x", "1", credentials,
                          run.Context(ResultBox::Reference1));
        },
        "[Baidu zh>en] x", LoadFailedNotice());
  }
  EXPECT_LT(PeakResidentKib(), 400 * 1024);
}
#endif

}  // namespace
}  // namespace sorvel::services

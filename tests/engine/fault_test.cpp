// Both legs against services that fail in every way the fault injector knows: each fault
// costs at most one try (bounded by the time-outs), shows the retry notice, and the leg then
// gets the real translation. Nothing crashes, hangs or grows without bound.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/baidu_leg.h"
#include "engine/engine_texts.h"
#include "engine/sogou_leg.h"
#include "leg_test_support.h"

namespace sorvel::engine {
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

// Faults whose answer still holds the whole answer: the leg may take it (with replacement
// characters where bytes were broken, or without the gzip trailer that only checks the data)
// instead of retrying.
bool MayBeTakenAsAnswer(Fault fault) {
  return fault == Fault::kInvalidUtf8 || fault == Fault::kNulEscape ||
         fault == Fault::kTruncatedGzip;
}

class FaultTest : public ::testing::Test {
 protected:
  FaultTest() : run(Settings()) { credentials.Set(FakeCredentials()); }

  EngineSettings Settings() {
    EngineSettings settings = FastSettings(baidu.Url(), sogou.Url());
    settings.baiduTimeout = 1s;
    settings.sogouTimeoutSeconds = 1;
    return settings;
  }

  // Runs one leg to its end and checks what the box and the result show.
  template <typename Leg>
  void Expect(Fault fault, Leg leg, const std::string& expected, const std::string& notice) {
    SCOPED_TRACE(FaultName(fault));
    run.boxes.Clear();
    const auto start = Clock::now();
    const LegResult result = leg();
    EXPECT_LT(Clock::now() - start, 30s);
    ASSERT_EQ(result.status, LegResult::Status::kTranslated);
    const auto writes = run.boxes.Writes();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    if (writes.empty() && MayBeTakenAsAnswer(fault)) {
      EXPECT_FALSE(result.text.empty());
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
  CredentialStore credentials;
  LegRun run;
};

TEST_F(FaultTest, BaiduLegRecoversFromEveryFault) {
  for (const Fault fault : AllFaults()) {
    FailFirstRequestWith(baidu.Faults(), fault);
    Expect(
        fault,
        [&] {
          return BaiduLeg(Direction::ChineseToEnglish, Gbk("苹果"), "1435660288", credentials,
                          run.Context(ResultBox::Reference1));
        },
        Gbk("[Baidu zh>en] 苹果"), LoadFailedNotice());
  }
}

TEST_F(FaultTest, SogouLegRecoversFromEveryFault) {
  for (const Fault fault : AllFaults()) {
    FailFirstRequestWith(sogou.Faults(), fault);
    Expect(
        fault,
        [&] {
          return SogouLeg(Direction::EnglishToChinese, "apple", run.Context(ResultBox::Reference2));
        },
        Gbk("[Sogou en>zh] apple"), Gbk("修改失败，正在重试……"));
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
}  // namespace sorvel::engine

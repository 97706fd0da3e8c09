// A job whose requests are stuck in a host-name look-up that never answers: a stop ends its
// workers at once, and the next job runs as if nothing were stuck. The look-up library is
// preloaded into this test program (tests/support/hanging_lookup.h); nothing leaves the machine.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

#include "jobs/paraphrase_job.h"

#include "services/common/request_pacer.h"
#include "support/eventually.h"
#include "support/hanging_lookup.h"
#include "support/leg_test_support.h"

// The look-up library is preloaded ahead of the ASan runtime; ASan runs fine that way once it
// stops checking the order. Only an ASan build reads this.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() {
  return "verify_asan_link_order=0";
}

using sorvel::services::CredentialStore;
using sorvel::services::RequestPacer;

namespace sorvel::jobs {
namespace {

using namespace std::chrono_literals;
using sorvel::testing::Eventually;
using sorvel::testing::FakeBaiduService;
using sorvel::testing::FakeSogouService;
using sorvel::testing::HangingLookup;
using sorvel::testing::kHangingHostName;
using testing::FakeCredentials;
using testing::FastSettings;
using testing::RecordingBoxes;

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration elapsed) {
  return std::chrono::duration<double, std::milli>(elapsed).count();
}

// The fake's address with the hanging host name in place of 127.0.0.1.
std::string Hanging(const std::string& url) {
  std::string out = url;
  const std::string loopback = "127.0.0.1";
  const auto at = out.find(loopback);
  if (at != std::string::npos)
    out.replace(at, loopback.size(), kHangingHostName);
  return out;
}

bool WaitUntilEnded(const ParaphraseJob& job) {
  return Eventually([&] { return !job.Running(); }, 30s);
}

bool LookupsHanging(int n) {
  return Eventually([n] { return HangingLookup::Waiting() >= n; }, 30s);
}

// Which service's host name hangs. Either way two workers end up in a look-up: both first
// legs, or one first leg and the second leg of the other service's pipeline.
struct StuckCase {
  const char* name;
  bool baiduHangs;
  bool sogouHangs;
};

void PrintTo(const StuckCase& stuck, std::ostream* out) {
  *out << stuck.name;
}

class StopDuringLookupTest : public ::testing::TestWithParam<StuckCase> {
 protected:
  void SetUp() override {
    if (!HangingLookup::Available())
      GTEST_SKIP() << "the hanging look-up library is not preloaded into this program";
    credentials.Set(FakeCredentials());
  }
  // Lets the resolver threads that were left behind finish.
  void TearDown() override { HangingLookup::ReleaseAll(); }

  FakeBaiduService baidu;
  FakeSogouService sogou;
  CredentialStore credentials;
  // One pacer for both jobs, as the engine shares one over the process.
  std::shared_ptr<RequestPacer> pacer = std::make_shared<RequestPacer>(10ms, 1ms);
};

TEST_P(StopDuringLookupTest, StopEndsTheWorkersAtOnceAndTheNextJobRuns) {
  const StuckCase stuck = GetParam();
  JobSettings settings = FastSettings(stuck.baiduHangs ? Hanging(baidu.Url()) : baidu.Url(),
                                      stuck.sogouHangs ? Hanging(sogou.Url()) : sogou.Url());
  // The default bounds: only the stop can end the look-ups.
  settings.baiduTimeout = 90s;
  settings.sogouTimeoutSeconds = 15;
  settings.baiduPacer = pacer;

  RecordingBoxes stuckBoxes("ok");
  ParaphraseJob stuckJob(1, settings, credentials, stuckBoxes);
  stuckJob.Start();
  ASSERT_TRUE(LookupsHanging(2));

  const auto stopAt = Clock::now();
  stuckJob.RequestStop();
  stuckJob.Join();
  const auto stopped = Clock::now() - stopAt;
  EXPECT_FALSE(stuckJob.Running());
  std::printf("[ figures  ] %s: stop and join took %.2f ms\n", stuck.name, Milliseconds(stopped));
  RecordProperty("stop_join_us", static_cast<int>(Milliseconds(stopped) * 1000));
  // A worker left waiting for its look-up would hold the join for a minute.
  EXPECT_LT(stopped, 50ms) << Milliseconds(stopped) << " ms";

  // The next job, against services that answer, starts and ends while the look-ups of the
  // stopped one still hang.
  JobSettings healthy = FastSettings(baidu.Url(), sogou.Url());
  healthy.baiduPacer = pacer;
  RecordingBoxes boxes("ok");
  const auto startAt = Clock::now();
  ParaphraseJob nextJob(2, healthy, credentials, boxes);
  nextJob.Start();
  ASSERT_TRUE(WaitUntilEnded(nextJob));
  const auto ran = Clock::now() - startAt;
  std::printf("[ figures  ] %s: the next job ran in %.2f ms\n", stuck.name, Milliseconds(ran));
  EXPECT_LT(ran, 10s) << Milliseconds(ran) << " ms";
  EXPECT_EQ(boxes.Shown(ResultBox::Reference1), "[Baidu en>zh] [Baidu zh>en] ok");
  EXPECT_EQ(boxes.Shown(ResultBox::Reference2), "[Sogou en>zh] [Sogou zh>en] ok");
  EXPECT_EQ(boxes.Shown(ResultBox::Reference3), "[Baidu en>zh] [Sogou zh>en] ok");
  EXPECT_EQ(boxes.Shown(ResultBox::Reference4), "[Sogou en>zh] [Baidu zh>en] ok");
  EXPECT_GE(HangingLookup::Waiting(), 2) << "the stopped job's look-ups ended on their own";
}

INSTANTIATE_TEST_SUITE_P(EitherService, StopDuringLookupTest,
                         ::testing::Values(StuckCase{"BothFirstLegs", true, true},
                                           StuckCase{"BaiduStuckAfterSogou", true, false},
                                           StuckCase{"SogouStuckAfterBaidu", false, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace sorvel::jobs

// The reason line under the retry notices of both legs, from real exchanges with the fake
// services: each row fails two tries in one way, then lets the third through.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "services/baidu/baidu_leg.h"
#include "services/common/leg_notices.h"
#include "services/sogou/sogou_leg.h"
#include "support/leg_test_support.h"
#include "support/refusing_port.h"

using sorvel::jobs::JobSettings;
using sorvel::jobs::ResultBox;

namespace sorvel::services {
namespace {

using namespace std::chrono_literals;
using sorvel::testing::FakeBaiduService;
using sorvel::testing::FakeSogouService;
using sorvel::testing::Fault;
using sorvel::testing::RefusingPort;
using testing::CapturedDiagnostics;
using testing::FakeCredentials;
using testing::FastSettings;
using testing::LegRun;

// The two notices of two failed tries with the reason given.
std::vector<std::string> TwoNotices(const std::string& notice, const char* reason) {
  // The first notice shows the bare reason. The second, written after one retry, adds the count 1
  // after a comma. So a row that fails twice and then succeeds leaves exactly these two writes, in
  // this order.
  return {notice + "\r\n" + "（" + reason + "）",
          notice + "\r\n" + "（" + reason + "，已重试 1 次）"};
}

// Makes the first two requests meet `fault`.
void FailTwice(sorvel::testing::FaultyHandler& faults, Fault fault) {
  // The counter is held through a shared_ptr so the chooser, which runs on later requests after
  // FailTwice has returned, still has it.
  auto served = std::make_shared<std::atomic<int>>(0);
  // Post-increment means requests 0 and 1 meet the fault and request 2 onward gets kNone, so the
  // third try gets through.
  faults.SetChooser([served, fault] { return (*served)++ < 2 ? fault : Fault::kNone; });
}

// Each row spoils two tries in one way, runs the Baidu leg until it succeeds, and compares the two
// notices written to Reference1.
TEST(RetryNoticeTest, BaiduLegNamesWhyEachTryFailed) {
  struct Case {
    const char* name;
    // The settings are passed in as well, so a row can change them before the leg reads them.
    std::function<void(FakeBaiduService&, JobSettings&)> failTwice;
    const char* reason;
  };
  const Case cases[] = {
      {"silent server",
       [](FakeBaiduService& baidu, JobSettings& settings) {
         // A 300 ms limit keeps the two unanswered tries short and turns them into the timeout
         // reason.
         settings.baiduTimeout = 300ms;
         FailTwice(baidu.Faults(), Fault::kNeverAnswer);
       },
       "服务器超时"},
      {"gateway error page",
       [](FakeBaiduService& baidu, JobSettings&) { FailTwice(baidu.Faults(), Fault::kHtml502); },
       "HTTP 502"},
      {"connection reset",
       [](FakeBaiduService& baidu, JobSettings&) {
         FailTwice(baidu.Faults(), Fault::kResetBeforeAnswer);
       },
       "应答中断或无法读取"},
      {"empty answer",
       [](FakeBaiduService& baidu, JobSettings&) {
         // Spoils the next two answers through the service's own mode instead of the fault
         // chooser. An empty body gives the same reason as a reset connection.
         baidu.FailNext(2, FakeBaiduService::Mode::kEmptyBody);
       },
       "应答中断或无法读取"},
      {"page that is no answer",
       [](FakeBaiduService& baidu, JobSettings&) {
         // An HTML page that parses as no Baidu answer gives the unrecognised-answer reason.
         baidu.SetCustomAnswer("<html><body>maintenance</body></html>");
         baidu.FailNext(2, FakeBaiduService::Mode::kCustom);
       },
       "应答无法识别"},
      {"busy service",
       [](FakeBaiduService& baidu, JobSettings&) {
         // The error code the service returns is repeated verbatim in the reason line.
         baidu.SetErrorCode("54003");
         baidu.FailNext(2, FakeBaiduService::Mode::kErrorCode);
       },
       "百度繁忙，错误码 54003"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeBaiduService baidu;
    // The Sogou URL is empty because only the Baidu leg runs in this test.
    LegRun run(FastSettings(baidu.Url(), ""));
    c.failTwice(baidu, run.settings);
    CredentialStore credentials;
    credentials.Set(FakeCredentials());
    const LegResult result = BaiduLeg(Direction::ChineseToEnglish, "ok", "1", credentials,
                                      run.Context(ResultBox::Reference1));
    // The third try is served normally, so the result is the fake's tagged echo of the input.
    EXPECT_EQ(result.text, "[Baidu zh>en] ok");
    EXPECT_EQ(run.boxes.TextsOf(ResultBox::Reference1), TwoNotices(LoadFailedNotice(), c.reason));
  }
}

TEST(RetryNoticeTest, SogouLegNamesWhyEachTryFailed) {
  struct Case {
    const char* name;
    std::function<void(FakeSogouService&, JobSettings&)> failTwice;
    const char* reason;
  };
  const Case cases[] = {
      {"silent server",
       [](FakeSogouService& sogou, JobSettings& settings) {
         // This timeout is counted in whole seconds, so 1 is the shortest that still lets the
         // unanswered tries end.
         settings.sogouTimeoutSeconds = 1;
         FailTwice(sogou.Faults(), Fault::kNeverAnswer);
       },
       "服务器超时"},
      {"gateway error page",
       [](FakeSogouService& sogou, JobSettings&) {
         sogou.FailNext(2, FakeSogouService::Mode::kErrorPage);
       },
       "HTTP 502"},
      {"empty translation",
       [](FakeSogouService& sogou, JobSettings&) {
         sogou.FailNext(2, FakeSogouService::Mode::kEmptyDit);
       },
       "应答中没有译文"},
  };
  for (const auto& c : cases) {
    // Every row runs in both directions because the first line of the notice depends on the
    // direction while the reason line does not.
    for (const Direction direction : {Direction::ChineseToEnglish, Direction::EnglishToChinese}) {
      SCOPED_TRACE(c.name);
      FakeSogouService sogou;
      LegRun run(FastSettings("", sogou.Url()));
      c.failTwice(sogou, run.settings);
      const LegResult result = SogouLeg(direction, "ok", run.Context(ResultBox::Reference2));
      EXPECT_EQ(result.status, LegResult::Status::kTranslated);
      // Chinese to English uses the load-failed notice, and English to Chinese uses the
      // modify-failed notice.
      const std::string& notice =
          direction == Direction::ChineseToEnglish ? LoadFailedNotice() : ModifyFailedNotice();
      EXPECT_EQ(run.boxes.TextsOf(ResultBox::Reference2), TwoNotices(notice, c.reason));
    }
  }
}

TEST(RetryNoticeTest, AnUnreachableServiceIsNamedAndCountedUntilTheStop) {
  RefusingPort closed;
  // Both URLs point at the same port that refuses connections, so each leg keeps failing until it
  // is stopped.
  LegRun run(FastSettings(closed.Url("/api/trans/vip/translate"), closed.Url("/sogou")));
  CapturedDiagnostics diagnostics;
  CredentialStore credentials;
  credentials.Set(FakeCredentials());
  const std::function<LegResult()> legs[] = {
      [&] {
        return BaiduLeg(Direction::ChineseToEnglish, "ok", "1", credentials,
                        run.Context(ResultBox::Reference1));
      },
      [&] {
        return SogouLeg(Direction::ChineseToEnglish, "ok", run.Context(ResultBox::Reference2));
      },
  };
  for (const auto& leg : legs) {
    run.boxes.Clear();
    // A stop that has been requested cannot be taken back, so each leg gets a fresh stop_source.
    // Without it the second leg would see the first leg's stop and leave at once.
    run.stop = std::stop_source();
    auto running = std::async(std::launch::async, leg);
    // Three writes mean three failed tries have been shown.
    ASSERT_TRUE(run.boxes.WaitFor([](const auto& writes) { return writes.size() >= 3; }));
    run.stop.request_stop();
    // A leg stopped in the middle of its retries reports kStopped and gives no text.
    EXPECT_EQ(running.get().status, LegResult::Status::kStopped);
    const auto writes = run.boxes.Writes();
    EXPECT_EQ(writes[0].text, LoadFailedNotice() + "\r\n" + "（无法连接服务器）");
    // The first notice has no count, and the third names two retries.
    EXPECT_EQ(writes[2].text, LoadFailedNotice() + "\r\n" + "（无法连接服务器，已重试 2 次）");
  }
  // One line for each failed try, numbered, with the reason and the transfer backend's own
  // code (libcurl's 7, WinHTTP's 12029: each backend names a refused connection its way).
  const auto lines = diagnostics.Lines();
  // Each leg made at least three tries, so both legs together leave at least six diagnostic lines.
  ASSERT_GE(lines.size(), 6u);
  // rfind with position 0 returns 0 only when the line starts with the given text.
  EXPECT_EQ(lines[0].rfind("baidu zh>en try 1 failed after ", 0), 0u) << lines[0];
  EXPECT_TRUE(lines[0].ends_with(" ms: connect (code 7)") ||
              lines[0].ends_with(" ms: connect (code 12029)"))
      << lines[0];
  EXPECT_EQ(lines[1].rfind("baidu zh>en try 2 failed", 0), 0u) << lines[1];
  // The legs ran one after the other, so the last diagnostic line belongs to Sogou.
  EXPECT_EQ(lines.back().rfind("sogou zh>en try ", 0), 0u) << lines.back();
}

}  // namespace
}  // namespace sorvel::services

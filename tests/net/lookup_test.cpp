// Stops and time-outs while a host-name look-up hangs. The look-up library is preloaded into
// this test program (tests/support/hanging_lookup.h); nothing here leaves the machine.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "net/form_post.h"
#include "net/web_access.h"
#include "support/eventually.h"
#include "support/hanging_lookup.h"

// The look-up library is preloaded ahead of the ASan runtime; ASan runs fine that way once it
// stops checking the order. Only an ASan build reads this.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() {
  return "verify_asan_link_order=0";
}

namespace sorvel::net {
namespace {

using namespace std::chrono_literals;
using sorvel::testing::Eventually;
using sorvel::testing::HangingLookup;
using sorvel::testing::kHangingHostName;

using Clock = std::chrono::steady_clock;

const std::string kHangingUrl = std::string("http://") + kHangingHostName + ":9/t";

class HangingLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HangingLookup::Available()) {
      GTEST_SKIP() << "the hanging look-up library is not preloaded into this program";
    }
  }
  // Lets the resolver threads that were left behind finish.
  void TearDown() override { HangingLookup::ReleaseAll(); }

  // Waits until `n` look-ups hang, so that what follows happens during the look-up.
  static bool LookupsHanging(int n) {
    return Eventually([n] { return HangingLookup::Waiting() >= n; });
  }
};

enum class Client { kFormPost, kWebAccess };

struct Outcome {
  std::string body;
  FailureReason failure;
};

Outcome Ask(Client client, std::stop_token stop, int timeoutMs) {
  Outcome outcome;
  if (client == Client::kFormPost) {
    FormPostOptions options;
    options.timeout = std::chrono::milliseconds(timeoutMs);
    options.stop = std::move(stop);
    options.failure = &outcome.failure;
    outcome.body = FormPost(kHangingUrl, "POST", "a=1", options);
  } else {
    WebAccessRequest request;
    request.url = kHangingUrl;
    request.method = sorvel::net::WebAccessRequest::kPost;
    request.body = "a=1";
    request.timeout = timeoutMs / 1000;
    request.stop = std::move(stop);
    const WebAccessResponse response = WebAccess(request);
    outcome.body = response.body;
    outcome.failure = response.failure;
  }
  return outcome;
}

class StopDuringLookup : public HangingLookupTest, public ::testing::WithParamInterface<Client> {};

// The default bounds (90 s, 15 s per phase) are far away: only the stop can end the call.
TEST_P(StopDuringLookup, EndsTheCallAtOnce) {
  std::stop_source stop;
  auto result = std::async(std::launch::async, [&] {
    return Ask(GetParam(), stop.get_token(), GetParam() == Client::kFormPost ? 90000 : 15000);
  });
  ASSERT_TRUE(LookupsHanging(1));
  const auto start = Clock::now();
  stop.request_stop();
  ASSERT_EQ(result.wait_for(20s), std::future_status::ready);
  const auto elapsed = Clock::now() - start;
  EXPECT_LT(elapsed, 50ms) << std::chrono::duration<double, std::milli>(elapsed).count() << " ms";
  const Outcome outcome = result.get();
  EXPECT_EQ(outcome.body, "");
  EXPECT_EQ(outcome.failure.kind, FailureKind::kStopped);
}

INSTANTIATE_TEST_SUITE_P(BothClients, StopDuringLookup,
                         ::testing::Values(Client::kFormPost, Client::kWebAccess),
                         [](const auto& testInfo) {
                           return testInfo.param == Client::kFormPost ? "FormPost" : "WebAccess";
                         });

TEST_F(HangingLookupTest, ConnectBoundHoldsDuringTheLookup) {
  const auto start = Clock::now();
  const Outcome outcome = Ask(Client::kFormPost, {}, 300);
  const auto elapsed = Clock::now() - start;
  EXPECT_EQ(outcome.failure.kind, FailureKind::kTimeout);
  EXPECT_GE(elapsed, 250ms);
  EXPECT_LT(elapsed, 3s);
}

TEST_F(HangingLookupTest, PhaseBoundsHoldDuringTheLookupOfTheWebClient) {
  // 1 s for the look-up and 1 s for the connection: one shared bound of 2 s.
  const auto start = Clock::now();
  const Outcome outcome = Ask(Client::kWebAccess, {}, 1000);
  const auto elapsed = Clock::now() - start;
  EXPECT_EQ(outcome.failure.kind, FailureKind::kTimeout);
  EXPECT_GE(elapsed, 1900ms);
  EXPECT_LT(elapsed, 6s);
}

TEST_F(HangingLookupTest, AnUnknownNameIsAResolveFailure) {
  auto result = std::async(std::launch::async, [] { return Ask(Client::kFormPost, {}, 90000); });
  ASSERT_TRUE(LookupsHanging(1));
  HangingLookup::ReleaseAll();  // the look-up now fails: no such name
  ASSERT_EQ(result.wait_for(20s), std::future_status::ready);
  EXPECT_EQ(result.get().failure.kind, FailureKind::kResolve);
}

}  // namespace
}  // namespace sorvel::net

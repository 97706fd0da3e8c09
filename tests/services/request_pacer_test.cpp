// The queue of Baidu requests, on a clock of the test's own: time moves only when a waiting
// request's slot comes (auto mode) or when the test moves it (manual mode).

#include "services/common/request_pacer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "support/eventually.h"
#include "support/test_pacer_clock.h"

namespace sorvel::services {
namespace {

using namespace std::chrono_literals;
using TimePoint = PacerClock::TimePoint;
using Pace = RequestPacer::Pace;

constexpr auto kInterval = 1000ms;
constexpr auto kMargin = 25ms;
constexpr auto kSpacing = kInterval + kMargin;

using TestClock = sorvel::testing::TestPacerClock;

using sorvel::testing::Eventually;

struct PacerFixture {
  explicit PacerFixture(bool autoAdvance)
      : clock(std::make_shared<TestClock>(autoAdvance)), pacer(kInterval, kMargin, clock) {}
  TimePoint Now() const { return clock->Now(); }
  // Sends one request through a turn of its own and tells its outcome.
  TimePoint SendAnswered() {
    RequestPacer::Turn turn = pacer.Join();
    EXPECT_TRUE(turn.Wait({}));
    const TimePoint at = Now();
    turn.Answered();
    return at;
  }

  std::shared_ptr<TestClock> clock;
  RequestPacer pacer;
};

TEST(RequestPacerTest, UnpacedRequestsGoAtOnceAndAProbeTakenShowsTheAccountAllowsMore) {
  PacerFixture f(true);
  const TimePoint start = f.Now();
  EXPECT_EQ(f.SendAnswered(), start);
  EXPECT_EQ(f.pacer.CurrentPace(), Pace::kUnknown);
  EXPECT_EQ(f.SendAnswered(), start);  // the probe: taken
  EXPECT_EQ(f.pacer.CurrentPace(), Pace::kUnlimited);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(f.SendAnswered(), start);
}

TEST(RequestPacerTest, ARefusalSpacesTheRestFromThePreviousSendAndTheRefusedGoesAtItsSlot) {
  PacerFixture f(true);
  const TimePoint first = f.SendAnswered();
  f.clock->Advance(150ms);

  RequestPacer::Turn refused = f.pacer.Join();
  ASSERT_TRUE(refused.Wait({}));
  f.clock->Advance(150ms);  // the refusal comes back
  refused.Refused();
  EXPECT_EQ(f.pacer.CurrentPace(), Pace::kPaced);
  // Its slot is one spacing after the last send the service took, not after the refusal.
  ASSERT_TRUE(refused.Wait({}));
  EXPECT_EQ(f.Now(), first + kSpacing);
  refused.Answered();

  EXPECT_EQ(f.SendAnswered(), first + 2 * kSpacing);
  // A request that comes long after the last send goes at once.
  f.clock->Advance(5s);
  const TimePoint late = f.Now();
  EXPECT_EQ(f.SendAnswered(), late);
  EXPECT_EQ(f.SendAnswered(), late + kSpacing);
}

TEST(RequestPacerTest, APacerPacedFromTheStartSpacesEverySendAndARefusalKeepsThePlace) {
  auto clock = std::make_shared<TestClock>(true);
  RequestPacer pacer(Pace::kPaced, kInterval, kMargin, clock);
  EXPECT_EQ(pacer.CurrentPace(), Pace::kPaced);
  const TimePoint start = clock->Now();
  std::vector<TimePoint> sends;
  for (int i = 0; i < 3; ++i) {
    RequestPacer::Turn turn = pacer.Join();
    ASSERT_TRUE(turn.Wait({}));
    sends.push_back(clock->Now());
    turn.Answered();
  }
  EXPECT_EQ(sends, (std::vector<TimePoint>{start, start + kSpacing, start + 2 * kSpacing}));
  // A refused request goes again one spacing after its own send, which the service counted.
  RequestPacer::Turn refused = pacer.Join();
  ASSERT_TRUE(refused.Wait({}));
  const TimePoint refusedAt = clock->Now();
  EXPECT_EQ(refusedAt, start + 3 * kSpacing);
  refused.Refused();
  ASSERT_TRUE(refused.Wait({}));
  EXPECT_EQ(clock->Now(), refusedAt + kSpacing);
  EXPECT_EQ(pacer.CurrentPace(), Pace::kPaced);
}

TEST(RequestPacerTest, ARefusalOnceSpacedCountsSoARetryNeverHammers) {
  PacerFixture f(true);
  f.SendAnswered();
  RequestPacer::Turn turn = f.pacer.Join();
  ASSERT_TRUE(turn.Wait({}));
  turn.Refused();  // pace now known
  std::vector<TimePoint> sends;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(turn.Wait({}));
    sends.push_back(f.Now());
    turn.Refused();  // somebody else uses the same account
  }
  EXPECT_EQ(sends[1] - sends[0], kSpacing);
  EXPECT_EQ(sends[2] - sends[1], kSpacing);
}

TEST(RequestPacerTest, ANoAnswerTellsNothingAboutTheRate) {
  PacerFixture f(true);
  f.SendAnswered();
  {
    RequestPacer::Turn probe = f.pacer.Join();
    ASSERT_TRUE(probe.Wait({}));
  }  // left without an answer (timed out, stopped)
  EXPECT_EQ(f.pacer.CurrentPace(), Pace::kUnknown);
  const TimePoint before = f.Now();
  EXPECT_EQ(f.SendAnswered(), before);  // the next probe goes at once
}

// Starts a waiting turn on a thread of its own; the future gives the time of its send.
std::future<TimePoint> WaitOnThread(PacerFixture& f, RequestPacer::Turn& turn,
                                    std::stop_token stop = {}) {
  return std::async(std::launch::async, [&f, &turn, stop] {
    if (!turn.Wait(stop))
      return TimePoint::min();
    const TimePoint at = f.Now();
    turn.Answered();
    return at;
  });
}

TEST(RequestPacerTest, WhileAProbeIsOutTheNextWaitsForItsAnswerOrOneSpacing) {
  enum class Answer { kRefused, kTaken, kNone };
  for (const Answer answer : {Answer::kRefused, Answer::kTaken, Answer::kNone}) {
    SCOPED_TRACE(static_cast<int>(answer));
    PacerFixture f(false);
    const TimePoint first = f.SendAnswered();
    RequestPacer::Turn probe = f.pacer.Join();
    ASSERT_TRUE(probe.Wait({}));

    RequestPacer::Turn next = f.pacer.Join();
    auto nextSend = WaitOnThread(f, next);
    ASSERT_TRUE(Eventually([&] { return f.pacer.Queued() == 1; }));
    EXPECT_EQ(nextSend.wait_for(0s), std::future_status::timeout);

    switch (answer) {
      case Answer::kRefused: {
        probe.Refused();
        // The probe keeps its place ahead of the next and goes one spacing after the first.
        auto probeSend = WaitOnThread(f, probe);
        f.clock->Advance(kSpacing);
        ASSERT_EQ(probeSend.wait_for(20s), std::future_status::ready);
        EXPECT_EQ(probeSend.get(), first + kSpacing);
        f.clock->Advance(kSpacing);
        ASSERT_EQ(nextSend.wait_for(20s), std::future_status::ready);
        EXPECT_EQ(nextSend.get(), first + 2 * kSpacing);
        break;
      }
      case Answer::kTaken:
        probe.Answered();
        ASSERT_EQ(nextSend.wait_for(20s), std::future_status::ready);
        EXPECT_EQ(nextSend.get(), first);
        EXPECT_EQ(f.pacer.CurrentPace(), Pace::kUnlimited);
        break;
      case Answer::kNone:
        // A hanging probe holds the next one spacing after its send, no longer.
        f.clock->Advance(kSpacing - 1ms);
        EXPECT_EQ(nextSend.wait_for(0s), std::future_status::timeout);
        f.clock->Advance(1ms);
        ASSERT_EQ(nextSend.wait_for(20s), std::future_status::ready);
        EXPECT_EQ(nextSend.get(), first + kSpacing);
        EXPECT_EQ(f.pacer.CurrentPace(), Pace::kUnknown);
        break;
    }
  }
}

TEST(RequestPacerTest, RequestsGoInTheOrderTheyJoined) {
  PacerFixture f(false);
  // Paced: one send taken, one refused.
  f.SendAnswered();
  RequestPacer::Turn refused = f.pacer.Join();
  ASSERT_TRUE(refused.Wait({}));
  refused.Refused();
  refused = RequestPacer::Turn();  // gives up its place

  constexpr int kCount = 4;
  std::vector<RequestPacer::Turn> turns;
  for (int i = 0; i < kCount; ++i)
    turns.push_back(f.pacer.Join());
  std::vector<std::future<TimePoint>> sends(kCount);
  // The later ones start waiting first.
  for (int i = kCount - 1; i >= 0; --i) {
    sends[static_cast<std::size_t>(i)] = WaitOnThread(f, turns[static_cast<std::size_t>(i)]);
    ASSERT_TRUE(
        Eventually([&] { return f.pacer.Queued() == static_cast<std::size_t>(kCount - i); }));
  }
  std::vector<TimePoint> at;
  for (auto& send : sends) {
    // A released send reads the time on its own thread: each step leaves it time to do so
    // before the clock moves on, even on a loaded machine.
    while (send.wait_for(20ms) != std::future_status::ready)
      f.clock->Advance(25ms);
    at.push_back(send.get());
  }
  for (std::size_t i = 1; i < at.size(); ++i)
    EXPECT_GE(at[i] - at[i - 1], kSpacing) << "send " << i;
}

TEST(RequestPacerTest, AStoppedJobsRequestsLeaveAtOnceAndTheNextTakesTheFirstSlot) {
  PacerFixture f(false);
  const TimePoint first = f.SendAnswered();
  RequestPacer::Turn refused = f.pacer.Join();
  ASSERT_TRUE(refused.Wait({}));
  refused.Refused();

  std::stop_source oldJob;
  RequestPacer::Turn oldA = f.pacer.Join();
  RequestPacer::Turn oldB = f.pacer.Join();
  auto sendA = WaitOnThread(f, oldA, oldJob.get_token());
  auto sendB = WaitOnThread(f, oldB, oldJob.get_token());
  ASSERT_TRUE(Eventually([&] { return f.pacer.Queued() == 3; }));
  refused = RequestPacer::Turn();  // the refused one belonged to the old job too

  oldJob.request_stop();
  ASSERT_EQ(sendA.wait_for(20s), std::future_status::ready);
  ASSERT_EQ(sendB.wait_for(20s), std::future_status::ready);
  EXPECT_EQ(sendA.get(), TimePoint::min());
  EXPECT_EQ(sendB.get(), TimePoint::min());
  EXPECT_EQ(f.pacer.Queued(), 0u);
  EXPECT_EQ(f.Now(), first);  // no time passed

  RequestPacer::Turn fresh = f.pacer.Join();
  auto sendFresh = WaitOnThread(f, fresh);
  ASSERT_TRUE(Eventually([&] { return f.pacer.Queued() == 1; }));
  f.clock->Advance(kSpacing);
  ASSERT_EQ(sendFresh.wait_for(20s), std::future_status::ready);
  EXPECT_EQ(sendFresh.get(), first + kSpacing);
}

TEST(RequestPacerTest, AStopBeforeTheWaitLeavesAtOnce) {
  PacerFixture f(true);
  std::stop_source stop;
  stop.request_stop();
  RequestPacer::Turn turn = f.pacer.Join();
  EXPECT_FALSE(turn.Wait(stop.get_token()));
  EXPECT_EQ(f.pacer.Queued(), 0u);
  RequestPacer::Turn none;  // no pacer: never waits
  EXPECT_TRUE(none.Wait({}));
  EXPECT_FALSE(none.Wait(stop.get_token()));
}

TEST(RequestPacerTest, TheSteadyClockSpacesRealSends) {
  RequestPacer pacer(50ms, 5ms);
  const auto before = std::chrono::steady_clock::now();
  RequestPacer::Turn first = pacer.Join();
  ASSERT_TRUE(first.Wait({}));
  first.Answered();
  RequestPacer::Turn second = pacer.Join();
  ASSERT_TRUE(second.Wait({}));
  second.Refused();
  ASSERT_TRUE(second.Wait({}));
  EXPECT_GE(std::chrono::steady_clock::now() - before, 55ms);
}

}  // namespace
}  // namespace sorvel::services

namespace sorvel::services {
namespace {

TEST(RequestPacerTest, AKnownRateSpacesFromTheFirstSendAndARefusalSlowsTheRestOfTheRun) {
  auto clock = std::make_shared<TestClock>(true);
  RequestPacer pacer(Pace::kUnknown, kInterval, kMargin, clock);
  pacer.UseKnownRate(100ms, 10ms);
  EXPECT_EQ(pacer.CurrentPace(), Pace::kPaced);
  auto send = [&](bool refused) {
    RequestPacer::Turn turn = pacer.Join();
    EXPECT_TRUE(turn.Wait({}));
    const TimePoint at = clock->Now();
    if (refused)
      turn.Refused();
    else
      turn.Answered();
    return at;
  };
  const TimePoint first = send(false);
  EXPECT_EQ(send(false), first + 110ms);  // no refusal needed to learn the rate

  // Refused at the documented rate: the service is busy, and the spacing grows by half.
  const TimePoint refusedAt = send(true);
  EXPECT_EQ(refusedAt, first + 220ms);
  EXPECT_EQ(pacer.Interval(), 150ms);
  EXPECT_EQ(send(false), refusedAt + 160ms);
  const TimePoint later = send(false);
  EXPECT_EQ(send(false), later + 160ms);  // for the rest of the run

  // Telling the same rate again (a save of the same edition) keeps the slower pace; another
  // rate replaces it.
  pacer.UseKnownRate(100ms, 10ms);
  EXPECT_EQ(pacer.Interval(), 150ms);
  pacer.UseKnownRate(1000ms, 25ms);
  EXPECT_EQ(pacer.Interval(), 1000ms);
}

TEST(RequestPacerTest, RefusalsOfSendsAtTheOldSpacingSlowItOnceAndNeverBeyondFourTimes) {
  auto clock = std::make_shared<TestClock>(true);
  RequestPacer pacer(Pace::kPaced, 100ms, 0ms, clock);
  pacer.UseKnownRate(100ms, 0ms);
  // Two requests sent before either refusal comes back: one lengthening only.
  RequestPacer::Turn a = pacer.Join();
  RequestPacer::Turn b = pacer.Join();
  ASSERT_TRUE(a.Wait({}));
  ASSERT_TRUE(b.Wait({}));
  a.Refused();
  b.Refused();
  EXPECT_EQ(pacer.Interval(), 150ms);
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(a.Wait({}));
    a.Refused();
  }
  EXPECT_EQ(pacer.Interval(), 400ms);
}

}  // namespace
}  // namespace sorvel::services

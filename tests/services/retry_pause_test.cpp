/*
 * Checks RetryPause and SleepUnlessStopped. Next tells the coming pause, and each Wait doubles it
 * up to the ceiling, even when a stop cuts the sleep short. A minimum passed to Wait lengthens
 * only that one sleep. A stop, whether requested before or during the sleep, makes the call return
 * false at once.
 */
#include "services/common/retry_pause.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stop_token>
#include <thread>

namespace sorvel::services {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The sequence is 1, 2, 4, 8, 16, then 32 cut to the ceiling of 20, which stays 20.
TEST(RetryPauseTest, DoublesFromTheFirstPauseUpToTheCeiling) {
  RetryPause pause(1ms, 20ms);
  std::vector<long> seen;
  for (int i = 0; i < 7; ++i) {
    seen.push_back(static_cast<long>(pause.Next().count()));
    ASSERT_TRUE(pause.Wait(std::stop_token{}));
  }
  EXPECT_EQ(seen, (std::vector<long>{1, 2, 4, 8, 16, 20, 20}));
}

TEST(RetryPauseTest, TheDefaultSequenceReachesTwoSecondsAndStaysThere) {
  RetryPause pause(1ms, 2000ms);
  std::stop_source stopped;
  stopped.request_stop();  // the pauses are not slept, only counted
  // Eleven doublings of 1 ms would give 2048 ms, which is cut to 2000 ms.
  for (int i = 0; i < 11; ++i)
    pause.Wait(stopped.get_token());
  EXPECT_EQ(pause.Next(), 2000ms);
  pause.Wait(stopped.get_token());
  EXPECT_EQ(pause.Next(), 2000ms);
}

TEST(RetryPauseTest, AMinimumLengthensThePause) {
  RetryPause pause(1ms, 2000ms);
  const auto start = Clock::now();
  EXPECT_TRUE(pause.Wait(std::stop_token{}, 60ms));
  EXPECT_GE(Clock::now() - start, 60ms);
  EXPECT_EQ(pause.Next(), 2ms);  // the sequence itself goes on as before
}

TEST(RetryPauseTest, AStopEndsALongPauseAtOnce) {
  std::stop_source stop;
  RetryPause pause(60s, 60s);
  const auto start = Clock::now();
  std::jthread stopper([&] {
    std::this_thread::sleep_for(20ms);
    stop.request_stop();
  });
  EXPECT_FALSE(pause.Wait(stop.get_token()));
  // The 5 s bound is loose enough for a slow machine yet far below the 60 s pause.
  EXPECT_LT(Clock::now() - start, 5s);
}

TEST(RetryPauseTest, AStopBeforeThePauseReturnsAtOnce) {
  std::stop_source stop;
  stop.request_stop();
  const auto start = Clock::now();
  EXPECT_FALSE(SleepUnlessStopped(60s, stop.get_token()));
  EXPECT_LT(Clock::now() - start, 5s);
  // A zero pause with no stop requested returns true.
  EXPECT_TRUE(SleepUnlessStopped(0ms, std::stop_token{}));
}

}  // namespace
}  // namespace sorvel::services

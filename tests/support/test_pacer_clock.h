#pragma once
// A pacer's clock of the test's own. Time moves only when the test moves it (manual), or, in
// auto mode, when a request waits for its slot: the slot then comes at once. So a test of
// pacing sees the exact schedule the pacer made, and a test of anything else pays nothing for
// the pace while the pacer still keeps its order and spacing.
//
// SlotStepper drives a manual clock through a whole job: it moves the time to the slot a
// request waits for only once every request the pacer let go has been answered. Time then
// stands still while a request travels, so a fake service on the same clock sees each request
// at the moment the pacer sent it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "services/common/request_pacer.h"

namespace sorvel::testing {

class TestPacerClock : public services::PacerClock {
 public:
  // With autoAdvance, a wait for a slot moves the time to the slot at once.
  explicit TestPacerClock(bool autoAdvance) : autoAdvance_(autoAdvance) {}

  TimePoint Now() override { return TimePoint(std::chrono::nanoseconds(now_.load())); }

  void WaitUntil(std::condition_variable_any& wake, std::unique_lock<std::mutex>& lock,
                 std::stop_token stop, TimePoint deadline,
                 const std::function<bool()>& woken) override {
    if (deadline != TimePoint::max() && autoAdvance_) {
      MoveTo(deadline);
      return;
    }
    std::uint64_t waiter = 0;
    {
      std::lock_guard guard(waitMutex_);
      wake_ = &wake;
      pacerMutex_ = lock.mutex();
      if (deadline != TimePoint::max()) {
        waiter = ++nextWaiter_;
        awaited_.emplace(waiter, deadline);
      }
    }
    wake.wait(lock, stop, [&] { return woken() || Now() >= deadline; });
    if (waiter != 0) {
      std::lock_guard guard(waitMutex_);
      awaited_.erase(waiter);
    }
  }

  // Moves the time on and wakes the waiters (manual mode).
  void Advance(std::chrono::nanoseconds by) { AdvanceTo(Now() + by); }
  // Moves the time to `at` unless it is already later, and wakes the waiters.
  void AdvanceTo(TimePoint at) {
    std::condition_variable_any* wake = nullptr;
    std::mutex* pacerMutex = nullptr;
    {
      std::lock_guard guard(waitMutex_);
      wake = wake_;
      pacerMutex = pacerMutex_;
    }
    if (!pacerMutex) {
      MoveTo(at);
      return;
    }
    {
      // Under the pacer's lock, so no waiter can miss the new time.
      std::lock_guard pacerLock(*pacerMutex);
      MoveTo(at);
    }
    wake->notify_all();
  }

  // The earliest slot a request waits for now (manual mode), if one waits for a slot.
  std::optional<TimePoint> EarliestAwaited() const {
    std::lock_guard guard(waitMutex_);
    std::optional<TimePoint> earliest;
    for (const auto& [waiter, deadline] : awaited_) {
      if (!earliest || deadline < *earliest)
        earliest = deadline;
    }
    return earliest;
  }

 private:
  void MoveTo(TimePoint at) {
    const std::int64_t target = at.time_since_epoch().count();
    std::int64_t now = now_.load();
    while (now < target && !now_.compare_exchange_weak(now, target)) {
    }
  }

  const bool autoAdvance_;
  std::atomic<std::int64_t> now_{1'000'000'000};  // 1 s after the epoch, so times stay positive
  mutable std::mutex waitMutex_;
  std::condition_variable_any* wake_ = nullptr;
  std::mutex* pacerMutex_ = nullptr;
  std::uint64_t nextWaiter_ = 0;
  std::map<std::uint64_t, TimePoint> awaited_;  // finite waits under way, by waiter
};

// Steps a manual clock through the slots of one pacer while it lives (see above).
class SlotStepper {
 public:
  SlotStepper(TestPacerClock& clock, const services::RequestPacer& pacer)
      : thread_([&clock, &pacer](std::stop_token stop) {
          while (!stop.stop_requested()) {
            // A waiter's slot first, then the requests under way: while one waits for a later
            // slot none can be let go at the present time, so none is missed between the two.
            const auto slot = clock.EarliestAwaited();
            if (slot && pacer.InFlight() == 0)
              clock.AdvanceTo(*slot);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }) {}

 private:
  std::jthread thread_;
};

}  // namespace sorvel::testing

/*
 * Sleeps in a way a stop can cut short, and spaces failed tries with a pause that doubles up to a
 * ceiling.
 */
#include "services/common/retry_pause.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace sorvel::services {

bool SleepUnlessStopped(std::chrono::milliseconds duration, std::stop_token stop) {
  if (stop.stop_requested())
    return false;
  if (duration <= std::chrono::milliseconds::zero())
    return true;
  std::mutex mutex;
  std::condition_variable_any wakeUp;
  std::unique_lock lock(mutex);
  // Nothing but the stop wakes this wait: the predicate is the stop itself.
  wakeUp.wait_for(lock, stop, duration, [] { return false; });
  // A stop that comes just as the time runs out still counts as stopped.
  return !stop.stop_requested();
}

RetryPause::RetryPause(std::chrono::milliseconds first, std::chrono::milliseconds ceiling)
    : next_(std::min(first, ceiling)), ceiling_(ceiling) {}

bool RetryPause::Wait(std::stop_token stop, std::chrono::milliseconds minimum) {
  const auto pause = std::max(next_, minimum);
  // With a first pause of 500 ms and a ceiling of 4 s, the waits run 500, 1000, 2000, 4000, 4000.
  // A zero start becomes 1 ms so that it can grow.
  next_ = std::min(std::max(next_ * 2, std::chrono::milliseconds(1)), ceiling_);
  return SleepUnlessStopped(pause, stop);
}

}  // namespace sorvel::services

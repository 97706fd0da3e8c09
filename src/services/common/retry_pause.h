#pragma once
// The pause between failed tries of a leg: it starts short and doubles after each further
// failure up to a ceiling, so a service that keeps failing is not hammered. A stop request
// ends any pause at once.

#include <chrono>
#include <stop_token>

namespace sorvel::services {

// Sleeps for `duration` unless the stop is requested first. True when the whole time passed.
bool SleepUnlessStopped(std::chrono::milliseconds duration, std::stop_token stop);

class RetryPause {
 public:
  RetryPause(std::chrono::milliseconds first, std::chrono::milliseconds ceiling);

  // The pause the next Wait() takes without a minimum.
  std::chrono::milliseconds Next() const { return next_; }
  // Waits the next pause, or `minimum` if that is longer, and doubles the pause after it.
  // False when the stop came first.
  bool Wait(std::stop_token stop, std::chrono::milliseconds minimum = {});

 private:
  std::chrono::milliseconds next_;
  std::chrono::milliseconds ceiling_;
};

}  // namespace sorvel::services

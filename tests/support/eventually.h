#pragma once
// Waiting in tests for something that another thread makes happen: the condition is polled
// every millisecond until it holds or the limit has passed. The default limit is generous, so
// that sanitizer builds on a busy machine pass too; a test that wants to show that something
// is prompt measures the time itself.

#include <chrono>
#include <thread>

namespace sorvel::testing {

inline constexpr std::chrono::milliseconds kGenerousWait = std::chrono::seconds(20);

// True once `condition()` holds; false when it still does not after `limit`.
template <typename Condition>
bool Eventually(Condition&& condition, std::chrono::milliseconds limit = kGenerousWait) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace sorvel::testing

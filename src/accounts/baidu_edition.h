#pragma once
// The editions of a Baidu Translate general text API account, as the service publishes them:
// how many requests a second it takes, the longest text one request may carry (counted one per
// character, as the service counts), and how many characters a month are free before the
// account is billed. Every new account starts at the standard edition.

#include <chrono>
#include <cstddef>

namespace sorvel::accounts {

enum class BaiduEdition { kStandard, kAdvanced, kPremium };

struct BaiduEditionLimits {
  int requestsPerSecond;
  std::size_t longestQuery;         // characters of q
  std::size_t freeCharactersMonth;  // characters of q the service accepts free each month
};

// The figures of one edition.
const BaiduEditionLimits& LimitsOf(BaiduEdition edition);

// The least time between two sends at the edition's rate (without any safety margin).
std::chrono::milliseconds PaceIntervalOf(BaiduEdition edition);
// What is added to that time so that a send never reaches the service early: a twentieth of
// it, at least 10 ms and at most 25 ms. The pace is measured when a request leaves the queue,
// before its connection is made (each request opens its own), so its arrival varies with the
// set-up's few round trips; a twentieth of the faster editions' intervals (5 ms, 0.5 ms) is
// below that variation. The floor costs a premium press of three requests 20 ms; the ceiling
// keeps the standard edition's margin small.
std::chrono::milliseconds PaceMarginOf(BaiduEdition edition);

// The account as the settings window last saved it: its edition, and whether requests may go
// on once this month's free amount is used up (the service then bills the account).
struct BaiduAccount {
  BaiduEdition edition = BaiduEdition::kStandard;
  bool beyondFree = false;
};

// Tencent Cloud machine translation's free characters a month; past them the service stops by
// itself, so no guard is needed, only the count.
inline constexpr std::size_t kTencentFreeCharactersMonth = 5'000'000;

}  // namespace sorvel::accounts

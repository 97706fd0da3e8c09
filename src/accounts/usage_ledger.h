#pragma once
// How many characters the services took from this program this month, kept while it runs.
//
// The services count their free amounts per calendar month in Beijing time (UTC+8), so the
// ledger does too: the first count of a new month starts it from 0. Workers count into the
// ledger as the services accept their requests; the UI thread reads it to show and to save it
// (Config.ini is written on that thread only).
//
// Before a Baidu request is sent, its characters are reserved: a request that would take the
// month past the free amount (counting what requests in flight may still take) is not sent.
// An accepted request turns its reservation into use; one that fails or is stopped gives it
// back.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "accounts/service.h"

namespace sorvel::engine {

struct MonthlyUse {
  std::string month;  // "YYYY-MM", Beijing time
  std::uint64_t baidu = 0;
  std::uint64_t tencent = 0;
  bool operator==(const MonthlyUse&) const = default;
};

// The calendar month in Beijing time of a moment given in Unix seconds, as "YYYY-MM".
std::string BeijingMonth(std::int64_t unixSeconds);

class UsageLedger {
 public:
  // Unix seconds now; empty means the system clock.
  using Clock = std::function<std::int64_t()>;

  // Starts from the use saved earlier; saved use of another month counts as none.
  explicit UsageLedger(MonthlyUse saved = {}, Clock clock = {});
  UsageLedger(const UsageLedger&) = delete;
  UsageLedger& operator=(const UsageLedger&) = delete;

  // Reserves `characters` of Baidu use unless this month's use, with what is reserved, would
  // then pass `freeAmount` (none: no bound). False when it would: nothing is reserved.
  bool ReserveBaidu(std::uint64_t characters, std::optional<std::uint64_t> freeAmount);
  // A reserved request was accepted: its characters are this month's use.
  void AcceptReservedBaidu(std::uint64_t characters);
  // A reserved request was not accepted (an error, no answer, a stop).
  void ReleaseBaidu(std::uint64_t characters);
  // Characters a service accepted without a reservation.
  void Add(Service service, std::uint64_t characters);

  // This month's use.
  MonthlyUse Current();
  // This month's use when it changed since the last call, for saving; none otherwise.
  std::optional<MonthlyUse> TakeUnsaved();
  // The use taken could not be saved: the next TakeUnsaved() gives it again.
  void KeepUnsaved();

 private:
  // Under the lock: a new month starts from 0.
  void RollMonth();

  const Clock clock_;
  std::mutex mutex_;
  MonthlyUse use_;
  std::uint64_t reservedBaidu_ = 0;
  bool unsaved_ = false;
};

}  // namespace sorvel::engine

#pragma once
// How many characters the services took from this program this month.
//
// The services count their free amounts per calendar month in Beijing time (UTC+8), so the
// ledger does too: the first count of a new month starts it from 0. Workers count into the
// ledger as requests go out; the UI thread reads it to show it and has it saved.
//
// With a store (Config.ini), the month's use is one figure for every running copy of the
// program: a Baidu reservation re-reads the stored figure with the other copies kept out,
// checks it against the free amount and stores it with the reservation added, so two copies
// never pass the free amount together. Everything else this copy counts is stored at the next
// Save() as a change to whatever the store then holds, never as a total, so the stored figure
// is the sum of what every copy sent.
//
// Before a Baidu request is sent, its characters are reserved and count as used from then on:
// a request that would take the month past the free amount is not sent. A reservation whose
// request was never sent is given back.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "accounts/service.h"
#include "accounts/usage_store.h"

namespace sorvel::accounts {

// The calendar month in Beijing time of a moment given in Unix seconds, as "YYYY-MM".
std::string BeijingMonth(std::int64_t unixSeconds);

// a + b, or the largest count when that would not fit: a count never wraps to a small one.
std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b);

class UsageLedger {
 public:
  // Unix seconds now; empty means the system clock.
  using Clock = std::function<std::int64_t()>;

  // Kept in memory only, starting from the use saved earlier; saved use of another month
  // counts as none.
  explicit UsageLedger(MonthlyUse saved = {}, Clock clock = {});
  // Shared with the other copies through `store`, which is read at once.
  explicit UsageLedger(std::shared_ptr<UsageStore> store, Clock clock = {});
  UsageLedger(const UsageLedger&) = delete;
  UsageLedger& operator=(const UsageLedger&) = delete;

  // Reserves `characters` of Baidu use unless this month's use would then pass `freeAmount`
  // (none: no bound). False when it would: nothing is reserved. The reserved characters count
  // as used at once, in the store too.
  bool ReserveBaidu(std::uint64_t characters, std::optional<std::uint64_t> freeAmount);
  // A reserved request went out: it stays counted whatever its answer.
  void AcceptReservedBaidu(std::uint64_t characters);
  // A reserved request was never sent: its characters are given back.
  void ReleaseBaidu(std::uint64_t characters);
  // Characters a service took without a reservation.
  void Add(Service service, std::uint64_t characters);

  // This month's use as last known to this copy.
  MonthlyUse Current();
  // This month's use as the store holds it now, with what this copy has not saved yet.
  MonthlyUse Refresh();
  // Stores what this copy counted since the last save. False when the store could not take it:
  // it is kept for the next save.
  bool Save();
  // Whether this copy counted anything the store does not hold yet.
  bool HasUnsaved();

 private:
  // Under the lock: a new month starts from 0, and this copy's unsaved changes of the old
  // month are dropped.
  void RollMonth();
  // The stored figures as this month's, with this copy's unsaved changes applied.
  MonthlyUse WithUnsaved(const MonthlyUse& stored) const;
  // The store's figures were read into `fresh` (and written when `written`).
  void Took(const MonthlyUse& fresh, bool written);
  void ClearUnsaved();

  const Clock clock_;
  const std::shared_ptr<UsageStore> store_;
  std::mutex mutex_;
  MonthlyUse use_;
  std::uint64_t reservedBaidu_ = 0;
  // This copy's changes that the store does not hold yet.
  std::uint64_t addedBaidu_ = 0;
  std::uint64_t givenBackBaidu_ = 0;
  std::uint64_t addedTencent_ = 0;
};

}  // namespace sorvel::accounts

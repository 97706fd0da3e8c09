#include "accounts/usage_ledger.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "util/unix_time.h"

namespace sorvel::engine {
namespace {

constexpr std::int64_t kBeijingOffsetSeconds = 8 * 3600;
constexpr std::int64_t kSecondsPerDay = 86400;

// Year and month of a count of days since 1970-01-01 (proleptic Gregorian calendar).
std::pair<std::int64_t, unsigned> YearMonthOfDays(std::int64_t days) {
  days += 719468;  // days from 0000-03-01
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;  // 0 is March
  const auto month = static_cast<unsigned>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month};
}

}  // namespace

std::string BeijingMonth(std::int64_t unixSeconds) {
  std::int64_t local = unixSeconds + kBeijingOffsetSeconds;
  std::int64_t days = local / kSecondsPerDay;
  if (local % kSecondsPerDay < 0)
    --days;
  const auto [year, month] = YearMonthOfDays(days);
  char text[32];
  std::snprintf(text, sizeof text, "%04lld-%02u", static_cast<long long>(year), month);
  return text;
}

UsageLedger::UsageLedger(MonthlyUse saved, Clock clock)
    : clock_(std::move(clock)), use_(std::move(saved)) {
  std::lock_guard lock(mutex_);
  RollMonth();
}

void UsageLedger::RollMonth() {
  std::string month = BeijingMonth(clock_ ? clock_() : util::UnixTimeNow());
  if (month == use_.month)
    return;
  use_ = MonthlyUse{std::move(month), 0, 0};
}

bool UsageLedger::ReserveBaidu(std::uint64_t characters, std::optional<std::uint64_t> freeAmount) {
  std::lock_guard lock(mutex_);
  RollMonth();
  const std::uint64_t committed = use_.baidu + reservedBaidu_;
  if (freeAmount && (committed > *freeAmount || characters > *freeAmount - committed))
    return false;
  reservedBaidu_ += characters;
  return true;
}

void UsageLedger::AcceptReservedBaidu(std::uint64_t characters) {
  std::lock_guard lock(mutex_);
  RollMonth();
  reservedBaidu_ -= std::min(reservedBaidu_, characters);
  use_.baidu += characters;
  unsaved_ = true;
}

void UsageLedger::ReleaseBaidu(std::uint64_t characters) {
  std::lock_guard lock(mutex_);
  reservedBaidu_ -= std::min(reservedBaidu_, characters);
}

void UsageLedger::Add(Service service, std::uint64_t characters) {
  std::lock_guard lock(mutex_);
  RollMonth();
  switch (service) {
    case Service::kBaidu:
      use_.baidu += characters;
      break;
    case Service::kTencent:
      use_.tencent += characters;
      break;
    case Service::kSogou:
      return;  // no account, nothing to count
  }
  unsaved_ = true;
}

MonthlyUse UsageLedger::Current() {
  std::lock_guard lock(mutex_);
  RollMonth();
  return use_;
}

std::optional<MonthlyUse> UsageLedger::TakeUnsaved() {
  std::lock_guard lock(mutex_);
  if (!unsaved_)
    return std::nullopt;
  unsaved_ = false;
  return use_;
}

void UsageLedger::KeepUnsaved() {
  std::lock_guard lock(mutex_);
  unsaved_ = true;
}

}  // namespace sorvel::engine

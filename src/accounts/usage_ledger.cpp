#include "accounts/usage_ledger.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

#include "util/unix_time.h"

namespace sorvel::accounts {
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

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
  return b > std::numeric_limits<std::uint64_t>::max() - a
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

namespace {

std::uint64_t SaturatingSubtract(std::uint64_t a, std::uint64_t b) {
  return b > a ? 0 : a - b;
}

bool Fits(std::uint64_t used, std::uint64_t characters, std::optional<std::uint64_t> bound) {
  return !bound || (used <= *bound && characters <= *bound - used);
}

}  // namespace

UsageLedger::UsageLedger(MonthlyUse saved, Clock clock)
    : clock_(std::move(clock)), use_(std::move(saved)) {
  std::lock_guard lock(mutex_);
  RollMonth();
}

UsageLedger::UsageLedger(std::shared_ptr<UsageStore> store, Clock clock)
    : clock_(std::move(clock)), store_(std::move(store)) {
  Refresh();
}

void UsageLedger::RollMonth() {
  std::string month = BeijingMonth(clock_ ? clock_() : util::UnixTimeNow());
  if (month == use_.month)
    return;
  // Requests in flight at midnight may be billed in either month: they count in the new one
  // as well.
  use_ = MonthlyUse{std::move(month), reservedBaidu_, 0};
  ClearUnsaved();
  addedBaidu_ = reservedBaidu_;
}

void UsageLedger::ClearUnsaved() {
  addedBaidu_ = 0;
  givenBackBaidu_ = 0;
  addedTencent_ = 0;
}

MonthlyUse UsageLedger::WithUnsaved(const MonthlyUse& stored) const {
  MonthlyUse use;
  if (stored.month == use_.month) {
    use = stored;
  } else if (stored.month.empty()) {
    // A month that could not be read may be this one: its figures count as the store gave
    // them (the free amount). None stored at all gives nothing.
    if (stored.baiduUnreadable) {
      use.baidu = stored.baidu;
      use.baiduUnreadable = true;
    }
    if (stored.tencentUnreadable) {
      use.tencent = stored.tencent;
      use.tencentUnreadable = true;
    }
  }
  use.month = use_.month;
  if (addedBaidu_ != 0 || givenBackBaidu_ != 0) {
    use.baidu = SaturatingSubtract(SaturatingAdd(use.baidu, addedBaidu_), givenBackBaidu_);
    use.baiduUnreadable = false;
  }
  if (addedTencent_ != 0) {
    use.tencent = SaturatingAdd(use.tencent, addedTencent_);
    use.tencentUnreadable = false;
  }
  return use;
}

void UsageLedger::Took(const MonthlyUse& fresh, bool written) {
  use_ = fresh;
  if (written)
    ClearUnsaved();
}

bool UsageLedger::ReserveBaidu(std::uint64_t characters, std::optional<std::uint64_t> freeAmount) {
  std::lock_guard lock(mutex_);
  RollMonth();
  if (store_) {
    bool granted = false;
    MonthlyUse fresh;
    const bool done = store_->Update([&](MonthlyUse& stored) {
      fresh = WithUnsaved(stored);
      granted = Fits(fresh.baidu, characters, freeAmount);
      if (!granted)
        return false;
      fresh.baidu = SaturatingAdd(fresh.baidu, characters);
      fresh.baiduUnreadable = false;
      stored = fresh;
      return true;
    });
    if (done) {
      Took(fresh, granted);
      if (granted)
        reservedBaidu_ = SaturatingAdd(reservedBaidu_, characters);
      return granted;
    }
    // The store could not be read or written: this copy's own figures guard the request, and
    // the reservation is stored with the next save.
  }
  if (!Fits(use_.baidu, characters, freeAmount))
    return false;
  use_.baidu = SaturatingAdd(use_.baidu, characters);
  use_.baiduUnreadable = false;
  addedBaidu_ = SaturatingAdd(addedBaidu_, characters);
  reservedBaidu_ = SaturatingAdd(reservedBaidu_, characters);
  return true;
}

void UsageLedger::AcceptReservedBaidu(std::uint64_t characters) {
  std::lock_guard lock(mutex_);
  reservedBaidu_ -= std::min(reservedBaidu_, characters);
}

void UsageLedger::ReleaseBaidu(std::uint64_t characters) {
  std::lock_guard lock(mutex_);
  RollMonth();
  const std::uint64_t back = std::min(reservedBaidu_, characters);
  if (back == 0)
    return;
  reservedBaidu_ -= back;
  use_.baidu = SaturatingSubtract(use_.baidu, back);
  givenBackBaidu_ = SaturatingAdd(givenBackBaidu_, back);
}

void UsageLedger::Add(Service service, std::uint64_t characters) {
  std::lock_guard lock(mutex_);
  RollMonth();
  if (characters == 0)
    return;
  switch (service) {
    case Service::kBaidu:
      use_.baidu = SaturatingAdd(use_.baidu, characters);
      use_.baiduUnreadable = false;
      addedBaidu_ = SaturatingAdd(addedBaidu_, characters);
      break;
    case Service::kTencent:
      use_.tencent = SaturatingAdd(use_.tencent, characters);
      use_.tencentUnreadable = false;
      addedTencent_ = SaturatingAdd(addedTencent_, characters);
      break;
    case Service::kSogou:
      break;  // no account, nothing to count
  }
}

MonthlyUse UsageLedger::Current() {
  std::lock_guard lock(mutex_);
  RollMonth();
  return use_;
}

MonthlyUse UsageLedger::Refresh() {
  std::lock_guard lock(mutex_);
  RollMonth();
  if (store_) {
    MonthlyUse fresh;
    if (store_->Update([&](MonthlyUse& stored) {
          fresh = WithUnsaved(stored);
          return false;
        })) {
      Took(fresh, false);
    }
  }
  return use_;
}

bool UsageLedger::Save() {
  std::lock_guard lock(mutex_);
  RollMonth();
  if (!store_) {
    ClearUnsaved();
    return true;
  }
  if (addedBaidu_ == 0 && givenBackBaidu_ == 0 && addedTencent_ == 0)
    return true;
  MonthlyUse fresh;
  const bool done = store_->Update([&](MonthlyUse& stored) {
    fresh = WithUnsaved(stored);
    stored = fresh;
    return true;
  });
  if (done)
    Took(fresh, true);
  return done;
}

bool UsageLedger::HasUnsaved() {
  std::lock_guard lock(mutex_);
  return addedBaidu_ != 0 || givenBackBaidu_ != 0 || addedTencent_ != 0;
}

}  // namespace sorvel::accounts

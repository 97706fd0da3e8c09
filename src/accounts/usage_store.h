#pragma once
// Where this month's use is kept between runs and shared with every other running copy of the
// program (Config.ini's [Usage], see config/usage_file.h). The ledger reaches it only through
// this seam, so that the accounts stay below the settings file.

#include <cstdint>
#include <functional>
#include <string>

namespace sorvel::accounts {

struct MonthlyUse {
  std::string month;  // "YYYY-MM", Beijing time; empty when none is stored
  std::uint64_t baidu = 0;
  std::uint64_t tencent = 0;
  // A figure that is there but cannot be read (or whose month cannot) counts as the whole free
  // amount used: the store gives the free amount in its place and says so here.
  bool baiduUnreadable = false;
  bool tencentUnreadable = false;
  bool operator==(const MonthlyUse&) const = default;
};

class UsageStore {
 public:
  virtual ~UsageStore() = default;
  // With every other copy of the program kept out until it returns: reads the stored use and
  // hands it to `change`, which may alter it; when `change` returns true the result is written
  // back (a figure still marked unreadable is left as it stands). False when the store could
  // not be read, or not written when asked: then nothing was written.
  virtual bool Update(const std::function<bool(MonthlyUse& stored)>& change) = 0;
};

}  // namespace sorvel::accounts

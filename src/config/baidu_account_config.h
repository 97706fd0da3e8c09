#pragma once
// The Baidu account's settings and this month's use of the services in Config.ini:
//
//   [Options] BaiduEdition=standard|advanced|premium   (missing or anything else: standard)
//   [Options] BaiduBeyondFree=1                        (anything else: the guard stays on)
//   [Usage]   Month=YYYY-MM  Baidu=N  Tencent=N         (characters the services accepted)
//
// Files of earlier versions have none of these keys: they read as the standard edition, the
// guard on and no use.

#include <cstdint>
#include <filesystem>
#include <string>

#include "accounts/baidu_edition.h"
#include "config/config.h"

namespace sorvel::config {

// The edition and the guard, as the engine takes them.
using BaiduAccountSettings = engine::BaiduAccount;

struct StoredUsage {
  std::string month;  // "YYYY-MM"; empty when none is stored or it is no such month
  std::uint64_t baidu = 0;
  std::uint64_t tencent = 0;
};

// Never throw.
BaiduAccountSettings LoadBaiduAccount();
BaiduAccountSettings LoadBaiduAccount(const std::filesystem::path& file);
// Writes both keys, keeping every other line; where and how as for SaveConfig.
SaveResult SaveBaiduAccount(const BaiduAccountSettings& account);
SaveResult SaveBaiduAccount(const std::filesystem::path& file, const BaiduAccountSettings& account);

// A month that is no "YYYY-MM" gives an empty month and no use; a count that is not plain
// decimal digits (or too large) gives 0.
StoredUsage LoadUsage();
StoredUsage LoadUsage(const std::filesystem::path& file);
SaveResult SaveUsage(const StoredUsage& usage);
SaveResult SaveUsage(const std::filesystem::path& file, const StoredUsage& usage);

}  // namespace sorvel::config

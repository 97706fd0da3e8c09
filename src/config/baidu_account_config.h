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
#include "accounts/usage_store.h"
#include "config/config.h"

namespace sorvel::config {

// The edition and the guard, as the engine takes them.
using BaiduAccountSettings = accounts::BaiduAccount;

// This month's use as Config.ini holds it.
using StoredUsage = accounts::MonthlyUse;

// Never throw.
BaiduAccountSettings LoadBaiduAccount();
BaiduAccountSettings LoadBaiduAccount(const std::filesystem::path& file);
// Writes both keys, keeping every other line; where and how as for SaveConfig.
SaveResult SaveBaiduAccount(const BaiduAccountSettings& account);
SaveResult SaveBaiduAccount(const std::filesystem::path& file, const BaiduAccountSettings& account);

// The stored month and figures. A count is plain decimal digits or digits grouped in threes by
// commas or spaces ("12,345", "12 345"), as the settings window shows it; a missing one is 0.
// Anything else that stands there (a sign, letters, a count too large), and both figures when
// the month is no "YYYY-MM" (the month then empty), cannot be read: such a figure reads as the
// whole free amount (the edition's for Baidu) and is marked unreadable. None of the keys gives
// an empty month and no use. Config.ini is written by config/usage_file.h, never as a total.
StoredUsage LoadUsage();
StoredUsage LoadUsage(const std::filesystem::path& file);

}  // namespace sorvel::config

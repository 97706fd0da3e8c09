#include "config/baidu_account_config.h"

#include <array>
#include <charconv>
#include <system_error>

#include "config/config_location.h"
#include "config/profile_file.h"
#include "config/save_entries.h"
#include "config/settings_entries.h"
#include "text/ascii_text.h"

namespace sorvel::config {
namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 3> kEditionNames = {"standard", "advanced", "premium"};

std::uint64_t ReadCount(std::string_view value) {
  // Digits only: from_chars alone would stop quietly at "12abc".
  if (value.empty() || value.find_first_not_of("0123456789") != std::string_view::npos)
    return 0;
  std::uint64_t count = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), count);
  if (error != std::errc() || end != value.data() + value.size())
    return 0;
  return count;
}

bool IsMonth(std::string_view month) {
  if (month.size() != 7 || month[4] != '-')
    return false;
  for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u}) {
    if (month[i] < '0' || month[i] > '9')
      return false;
  }
  const int number = (month[5] - '0') * 10 + (month[6] - '0');
  return number >= 1 && number <= 12;
}

std::array<ProfileEntry, 3> UsageEntries(const StoredUsage& usage) {
  return {{
      {"Usage", "Month", usage.month},
      {"Usage", "Baidu", std::to_string(usage.baidu)},
      {"Usage", "Tencent", std::to_string(usage.tencent)},
  }};
}

}  // namespace

std::array<ProfileEntry, 2> BaiduAccountEntries(const BaiduAccountSettings& account) {
  return {{
      {"Options", "BaiduEdition", kEditionNames[static_cast<std::size_t>(account.edition)]},
      {"Options", "BaiduBeyondFree", account.beyondFree ? "1" : "0"},
  }};
}

BaiduAccountSettings LoadBaiduAccount() {
  try {
    return LoadBaiduAccount(ConfigReadPath());
  } catch (...) {
    return {};
  }
}

BaiduAccountSettings LoadBaiduAccount(const fs::path& file) {
  try {
    BaiduAccountSettings account;
    const std::string edition = ReadProfileString(file, "Options", "BaiduEdition");
    for (std::size_t i = 0; i < kEditionNames.size(); ++i) {
      if (text::EqualsIgnoringAsciiCase(edition, kEditionNames[i]))
        account.edition = static_cast<engine::BaiduEdition>(i);
    }
    account.beyondFree = ReadProfileString(file, "Options", "BaiduBeyondFree") == "1";
    return account;
  } catch (...) {
    return {};
  }
}

SaveResult SaveBaiduAccount(const BaiduAccountSettings& account) {
  return SaveEntries([&] { return BaiduAccountEntries(account); });
}

SaveResult SaveBaiduAccount(const fs::path& file, const BaiduAccountSettings& account) {
  return SaveEntries(file, [&] { return BaiduAccountEntries(account); });
}

StoredUsage LoadUsage() {
  try {
    return LoadUsage(ConfigReadPath());
  } catch (...) {
    return {};
  }
}

StoredUsage LoadUsage(const fs::path& file) {
  try {
    StoredUsage usage;
    usage.month = ReadProfileString(file, "Usage", "Month");
    if (!IsMonth(usage.month))
      return {};
    usage.baidu = ReadCount(ReadProfileString(file, "Usage", "Baidu"));
    usage.tencent = ReadCount(ReadProfileString(file, "Usage", "Tencent"));
    return usage;
  } catch (...) {
    return {};
  }
}

SaveResult SaveUsage(const StoredUsage& usage) {
  return SaveEntries([&] { return UsageEntries(usage); });
}

SaveResult SaveUsage(const fs::path& file, const StoredUsage& usage) {
  return SaveEntries(file, [&] { return UsageEntries(usage); });
}

}  // namespace sorvel::config

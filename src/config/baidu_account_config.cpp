#include "config/baidu_account_config.h"

#include <array>
#include <limits>
#include <optional>
#include <string_view>

#include "config/config_location.h"
#include "config/profile_file.h"
#include "config/save_entries.h"
#include "config/settings_entries.h"
#include "text/ascii_text.h"

namespace sorvel::config {
namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 3> kEditionNames = {"standard", "advanced", "premium"};

// Plain decimal digits, or digits grouped in threes by commas or by spaces as the settings
// window shows them ("12,345", "12 345"); none for anything else (a sign, letters, a count
// too large) and for a grouping that is no grouping ("1,23").
std::optional<std::uint64_t> ReadCount(std::string_view value) {
  if (value.empty())
    return 0;  // no figure stored: nothing used
  const std::size_t separatorAt = value.find_first_of(", ");
  const char separator = separatorAt == std::string_view::npos ? '\0' : value[separatorAt];
  std::uint64_t count = 0;
  std::size_t groupDigits = 0;
  bool grouped = false;
  for (const char c : value) {
    if (separator != '\0' && c == separator) {
      // The first group holds one to three digits, every later one exactly three.
      if (groupDigits == 0 || groupDigits > 3 || (grouped && groupDigits != 3))
        return std::nullopt;
      grouped = true;
      groupDigits = 0;
      continue;
    }
    if (c < '0' || c > '9')
      return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (count > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
      return std::nullopt;  // too large to be a count
    count = count * 10 + digit;
    ++groupDigits;
  }
  if (grouped && groupDigits != 3)
    return std::nullopt;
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

// Both services' free amounts used, as the figures of a use that cannot be read count.
StoredUsage UnreadableUsage(const BaiduAccountSettings& account) {
  StoredUsage usage;
  usage.baiduUnreadable = usage.tencentUnreadable = true;
  usage.baidu = accounts::LimitsOf(account.edition).freeCharactersMonth;
  usage.tencent = accounts::kTencentFreeCharactersMonth;
  return usage;
}

}  // namespace

std::array<ProfileEntry, 2> BaiduAccountEntries(const BaiduAccountSettings& account) {
  return {{
      {"Options", "BaiduEdition", kEditionNames[static_cast<std::size_t>(account.edition)]},
      {"Options", "BaiduBeyondFree", account.beyondFree ? "1" : "0"},
  }};
}

BaiduAccountSettings LoadBaiduAccount() {
  return OrOnException(BaiduAccountSettings{}, [] { return LoadBaiduAccount(ConfigReadPath()); });
}

BaiduAccountSettings LoadBaiduAccount(const fs::path& file) {
  return OrOnException(BaiduAccountSettings{}, [&] {
    BaiduAccountSettings account;
    const std::string edition = ReadProfileString(file, "Options", "BaiduEdition");
    for (std::size_t i = 0; i < kEditionNames.size(); ++i) {
      if (text::EqualsIgnoringAsciiCase(edition, kEditionNames[i]))
        account.edition = static_cast<accounts::BaiduEdition>(i);
    }
    account.beyondFree = ReadProfileString(file, "Options", "BaiduBeyondFree") == "1";
    return account;
  });
}

SaveResult SaveBaiduAccount(const BaiduAccountSettings& account) {
  return SaveEntries([&] { return BaiduAccountEntries(account); });
}

SaveResult SaveBaiduAccount(const fs::path& file, const BaiduAccountSettings& account) {
  return SaveEntries(file, [&] { return BaiduAccountEntries(account); });
}

StoredUsage LoadUsage() {
  return OrOnException(UnreadableUsage(BaiduAccountSettings{}),
                       [] { return LoadUsage(ConfigReadPath()); });
}

StoredUsage LoadUsage(const fs::path& file) {
  // A use that could not be read at all counts as used up, as an unreadable figure does.
  return OrOnException(UnreadableUsage(LoadBaiduAccount(file)), [&]() -> StoredUsage {
    const std::string month = ReadProfileString(file, "Usage", "Month");
    const std::string baidu = ReadProfileString(file, "Usage", "Baidu");
    const std::string tencent = ReadProfileString(file, "Usage", "Tencent");
    if (month.empty() && baidu.empty() && tencent.empty())
      return {};  // a file of an earlier version, or none: nothing used
    // A figure that cannot be read counts as the whole free amount used; so do both figures
    // when their month cannot be read, since they may be this month's.
    const std::uint64_t baiduFree =
        accounts::LimitsOf(LoadBaiduAccount(file).edition).freeCharactersMonth;
    const bool monthReadable = IsMonth(month);
    StoredUsage usage;
    usage.month = monthReadable ? month : std::string();
    const std::optional<std::uint64_t> baiduCount = ReadCount(baidu);
    const std::optional<std::uint64_t> tencentCount = ReadCount(tencent);
    usage.baiduUnreadable = !monthReadable || !baiduCount;
    usage.tencentUnreadable = !monthReadable || !tencentCount;
    usage.baidu = usage.baiduUnreadable ? baiduFree : *baiduCount;
    usage.tencent = usage.tencentUnreadable ? accounts::kTencentFreeCharactersMonth : *tencentCount;
    return usage;
  });
}

}  // namespace sorvel::config

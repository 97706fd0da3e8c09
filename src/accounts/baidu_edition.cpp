#include "accounts/baidu_edition.h"

#include <algorithm>

namespace sorvel::accounts {

const BaiduEditionLimits& LimitsOf(BaiduEdition edition) {
  static constexpr BaiduEditionLimits kStandard{1, 1000, 50'000};
  static constexpr BaiduEditionLimits kAdvanced{10, 6000, 1'000'000};
  static constexpr BaiduEditionLimits kPremium{100, 6000, 2'000'000};
  switch (edition) {
    case BaiduEdition::kAdvanced:
      return kAdvanced;
    case BaiduEdition::kPremium:
      return kPremium;
    case BaiduEdition::kStandard:
      break;
  }
  return kStandard;
}

std::chrono::milliseconds PaceIntervalOf(BaiduEdition edition) {
  return std::chrono::milliseconds(1000 / LimitsOf(edition).requestsPerSecond);
}

std::chrono::milliseconds PaceMarginOf(BaiduEdition edition) {
  using std::chrono::milliseconds;
  return std::clamp(PaceIntervalOf(edition) / 20, milliseconds(10), milliseconds(25));
}

}  // namespace sorvel::accounts

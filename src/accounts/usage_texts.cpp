#include "accounts/usage_texts.h"

namespace sorvel::engine {
namespace {

const char* EditionName(BaiduEdition edition) {
  switch (edition) {
    case BaiduEdition::kAdvanced:
      return "高级版";
    case BaiduEdition::kPremium:
      return "尊享版";
    case BaiduEdition::kStandard:
      break;
  }
  return "标准版";
}

}  // namespace

std::string GroupedCount(std::uint64_t count) {
  const std::string digits = std::to_string(count);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0)
      grouped.push_back(',');
    grouped.push_back(digits[i]);
  }
  return grouped;
}

std::string MonthlyUseLine(std::uint64_t used, std::uint64_t freeAmount) {
  return "本月经本程序已用 " + GroupedCount(used) + " / " + GroupedCount(freeAmount) + " 字符";
}

const std::string& FreeAmountUsedUpHeading() {
  static const std::string text = "百度翻译本月免费额度已用完，本次未发送。";
  return text;
}

std::string FreeAmountUsedUpNotice(BaiduEdition edition, std::uint64_t used, std::uint64_t needed) {
  return FreeAmountUsedUpHeading() + "\r\n" +
         MonthlyUseLine(used, LimitsOf(edition).freeCharactersMonth) + "（" + EditionName(edition) +
         "），这一段还需 " + GroupedCount(needed) +
         " 字符。\r\n如需继续，可在【参数设置】中勾选“超出免费额度后继续（按百度标准计费）”，或等到"
         "下月"
         "（北京时间）再修改。";
}

}  // namespace sorvel::engine

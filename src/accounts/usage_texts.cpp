#include "accounts/usage_texts.h"

namespace sorvel::accounts {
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

const std::string& UnreadableUseHeading() {
  static const std::string text =
      "Config.ini 中本月的百度翻译用量无法读取，已按免费额度用完处理，本次未发送。";
  return text;
}

std::string UnreadableUseNotice(const std::string& month) {
  return UnreadableUseHeading() +
         "\r\n请用记事本打开 Config.ini（与本程序同一文件夹，或用户配置文件夹中），"
         "把 [Usage] 下的“Month=”改为 " +
         month +
         "，“Baidu=”改为本月已用的字符数（只写数字，如 Baidu=12345；不知道时可在百度翻译开放平台"
         "的管理控制台查看），保存后再点击【修改】。\r\n如需立即继续，可在【参数设置】"
         "中勾选“超出免费额度后继续（按百度标准计费）”。";
}

std::string UnreadableUseLine(std::uint64_t freeAmount) {
  return "本月经本程序已用：Config.ini 中的数字无法读取，按 " + GroupedCount(freeAmount) + " / " +
         GroupedCount(freeAmount) + " 字符计";
}

}  // namespace sorvel::accounts

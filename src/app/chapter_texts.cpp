#include "app/chapter_texts.h"

#include <algorithm>

namespace sorvel::app {
namespace {

std::string Number(std::uint64_t n) {
  return std::to_string(n);
}

std::string_view EditionName(accounts::BaiduEdition edition) {
  switch (edition) {
    case accounts::BaiduEdition::kAdvanced:
      return "高级版";
    case accounts::BaiduEdition::kPremium:
      return "尊享版";
    case accounts::BaiduEdition::kStandard:
      break;
  }
  return "标准版";
}

std::string_view SecondName(services::SecondService second) {
  return second == services::SecondService::kTencent ? "腾讯云机器翻译" : "搜狗翻译";
}

}  // namespace

std::string DurationText(std::chrono::seconds duration) {
  const auto total = std::max<std::int64_t>(0, duration.count());
  const std::int64_t hours = total / 3600;
  const std::int64_t minutes = total % 3600 / 60;
  const std::int64_t seconds = total % 60;
  if (hours > 0)
    return std::to_string(hours) + " 小时 " + std::to_string(minutes) + " 分";
  if (minutes > 0)
    return std::to_string(minutes) + " 分 " + std::to_string(seconds) + " 秒";
  return std::to_string(seconds) + " 秒";
}

std::string ChapterCostQuestion(const jobs::ChapterCost& cost, const ChapterCostContext& context) {
  const accounts::BaiduEditionLimits& limits = accounts::LimitsOf(context.account.edition);
  const std::uint64_t freeLeft = limits.freeCharactersMonth > context.baiduUsedThisMonth
                                     ? limits.freeCharactersMonth - context.baiduUsedThisMonth
                                     : 0;
  std::string question = "即将改写《" + context.fileName + "》：\n";
  question += "共 " + Number(cost.paragraphs) + " 段，" + Number(cost.characters) + " 字。\n";
  question += "发送字数（英文部分为估计）：百度翻译约 " + Number(cost.baiduCharacters) + " 字，" +
              std::string(SecondName(context.second)) + "约 " + Number(cost.secondCharacters) +
              " 字。\n";
  question += "百度翻译本月免费额度还剩 " + Number(freeLeft) + " 字，本次约需 " +
              Number(cost.baiduCharacters) + " 字";
  if (cost.baiduCharacters > freeLeft) {
    question += context.account.beyondFree ? "，超出部分将按百度标准计费。\n"
                                           : "，超出免费额度：会超出额度的百度翻译请求不会发送"
                                             "（可在参数设置中允许超出后继续）。\n";
  } else {
    question += "。\n";
  }
  question += "按百度翻译" + std::string(EditionName(context.account.edition)) + "的速度（每秒 " +
              std::to_string(limits.requestsPerSecond) + " 次请求，共约 " +
              Number(cost.baiduRequests) + " 次）约需 " + DurationText(cost.baiduTime) + "。\n";
  if (cost.cachedCharacters > 0) {
    question +=
        "本地历史已保存其中 " + Number(cost.cachedCharacters) + " 字的译文，这部分不会再次发送。\n";
  } else {
    question += "本地历史中还没有这些段落的译文。\n";
  }
  question += "是否开始？";
  return question;
}

std::string ChapterProgressText(std::size_t done, std::size_t all,
                                std::optional<std::chrono::seconds> left) {
  std::string line = "已完成 " + Number(done) + "/" + Number(all) + " 段";
  if (left && done < all)
    line += "，约剩 " + DurationText(*left);
  return line;
}

std::string ChapterWrittenNotice(std::string_view path, std::size_t leftAsTheyWere) {
  std::string notice = "已写入：" + std::string(path);
  if (leftAsTheyWere > 0)
    notice += "（" + Number(leftAsTheyWere) + " 段因缺少脚注、公式等保留内容而保持原样）";
  return notice;
}

std::string ChapterLinesNotice(std::size_t lines, std::size_t paragraphs) {
  return "参考五现有 " + Number(lines) + " 行，文档有 " + Number(paragraphs) +
         " 段，无法保存。请保持每段一行（不要增删换行）后再点击【保存文档】。";
}

std::string ChapterCaption(std::string_view fileName, std::string_view caption) {
  return std::string(fileName) + " - " + std::string(caption);
}

}  // namespace sorvel::app

/*
 * Keeps the engine's fixed box texts as function-local statics, each built once and returned by
 * reference. It also writes and reads back the kept-items reason line. KeptItemsReasonLine joins
 * the headed lists, and LostKeptItems parses a box's last line using the same headings and
 * separators, so the two must change together. IsEngineNotice matches a box's first line against
 * every fixed notice and against the openings of the services' error messages.
 */
#include "services/common/engine_texts.h"

#include "accounts/usage_texts.h"

namespace sorvel::engine {

const std::string& WaitingNotice() {
  static const std::string text = "正在进行云修改，请稍等……";
  return text;
}

const std::string& LoadFailedNotice() {
  static const std::string text = "网页加载失败，正在重试……";
  return text;
}

const std::string& ModifyFailedNotice() {
  static const std::string text = "修改失败，正在重试……";
  return text;
}

const std::string& SogouFailureText() {
  static const std::string text = "修改失败，请手动点击【重新修改】按钮，进行再次修改！";
  return text;
}

const std::string& SwitchServiceHint() {
  static const std::string text = "可在【参数设置】中改用腾讯云机器翻译";
  return text;
}

const std::string& WorkerFailedText(bool outOfMemory) {
  static const std::string memory = "修改出错（内存不足），请重新点击【修改】按钮。";
  static const std::string other = "修改出错（程序内部错误），请重新点击【修改】按钮。";
  return outOfMemory ? memory : other;
}

const std::string& WorkerStartFailedText() {
  static const std::string text = "修改出错（无法启动工作线程），请重新点击【修改】按钮。";
  return text;
}

const std::string& FromHistoryLine() {
  static const std::string text = "来自历史，未计费";
  return text;
}

namespace {

constexpr std::string_view kLostHeading = "未能保留：";
constexpr std::string_view kDuplicatedHeading = "重复出现：";
constexpr std::string_view kListSeparator = "、";
constexpr std::string_view kPartSeparator = "；";

// Puts kListSeparator only between items, so a single item gets no separator and an empty list
// gives the heading alone.
std::string Listed(std::string_view heading, const std::vector<std::string>& items) {
  std::string line(heading);
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k > 0)
      line += kListSeparator;
    line += items[k];
  }
  return line;
}

}  // namespace

// Each part appears only when its list is non-empty, and kPartSeparator is used only when both are
// present. With both lists empty the result is an empty line.
std::string KeptItemsReasonLine(const std::vector<std::string>& lost,
                                const std::vector<std::string>& duplicated) {
  std::string line;
  if (!lost.empty())
    line = Listed(kLostHeading, lost);
  if (!duplicated.empty()) {
    if (!line.empty())
      line += kPartSeparator;
    line += Listed(kDuplicatedHeading, duplicated);
  }
  return line;
}

std::vector<std::string> LostKeptItems(std::string_view boxText) {
  // Only the text after the last CR or LF is read, since the reason line comes last. A text
  // without a line break is read whole.
  const std::size_t lineStart = boxText.find_last_of("\r\n");
  std::string_view line =
      lineStart == std::string_view::npos ? boxText : boxText.substr(lineStart + 1);
  std::vector<std::string> items;
  if (!line.starts_with(kLostHeading))
    return items;
  line.remove_prefix(kLostHeading.size());
  // Cuts off the duplicated part. When there is none, find gives npos and substr keeps the whole
  // rest.
  line = line.substr(0, line.find(std::string(kPartSeparator) + std::string(kDuplicatedHeading)));
  // An item may hold the separator itself ("、" inside a term never does: it separates terms).
  while (!line.empty()) {
    // Two separators in a row yield an empty item. A separator at the very end ends the loop
    // without adding one.
    const std::size_t next = line.find(kListSeparator);
    items.emplace_back(line.substr(0, next));
    if (next == std::string_view::npos)
      break;
    line.remove_prefix(next + kListSeparator.size());
  }
  return items;
}

bool IsEngineNotice(std::string_view firstLine) {
  if (firstLine.empty())
    return false;
  // Both WorkerFailedText variants are listed because a box may show either one.
  for (const std::string* notice :
       {&WaitingNotice(), &LoadFailedNotice(), &ModifyFailedNotice(), &SogouFailureText(),
        &WorkerFailedText(false), &WorkerFailedText(true), &WorkerStartFailedText(),
        &FreeAmountUsedUpHeading(), &UnreadableUseHeading()}) {
    if (firstLine == *notice)
      return true;
  }
  // What the messages of the services' fatal errors (BaiduErrorMessage, TencentErrorMessage,
  // TencentMissingKeysMessage) begin with.
  for (const std::string_view start :
       {"百度翻译返回错误（", "腾讯云机器翻译返回错误（", "腾讯云机器翻译需要 SecretId"}) {
    // This is a prefix match, since those messages go on past their shared opening.
    if (firstLine.starts_with(start))
      return true;
  }
  return false;
}

}  // namespace sorvel::engine

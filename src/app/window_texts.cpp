/*
 * Builds the windows' variable Chinese texts by joining fixed UTF-8 pieces with decimal numbers
 * from std::to_string; inputs out of range give empty strings.
 */
#include "app/window_texts.h"

namespace sorvel::app {

std::string CaptionWithTitle(std::string_view title) {
  return std::string(kProductName) + "——" + std::string(title);
}

std::string CounterText(long long count) {
  return std::to_string(count) + "字";
}

std::string OverlapShareText(int percent) {
  // -1 means nothing to measure; any negative percent gives an empty text.
  if (percent < 0)
    return {};
  return "重合 " + std::to_string(percent) + "%";
}

std::string BestOfOriginText(int number) {
  // The name is at index number - 1, so 2 gives kNames[1], "来自参考二"; 0 or 5 return empty before
  // indexing.
  static constexpr const char* kNames[] = {"参考一", "参考二", "参考三", "参考四"};
  if (number < 1 || number > 4)
    return {};
  return std::string("来自") + kNames[number - 1];
}

std::string SaveErrorNotice(std::string_view what) {
  return "保存设置时出错（" + std::string(what) + "），设置可能没有保存。";
}

std::string KeptItemsNotice(std::size_t count) {
  return "已保留 " + std::to_string(count) + " 处";
}

std::string HistoryCountText(std::size_t count) {
  return "共 " + std::to_string(count) + " 条";
}

std::string StoreSetAsideNotice(std::string_view newName) {
  return "历史记录文件已损坏，已改名为 " + std::string(newName) + "，并新建了历史记录。";
}

}  // namespace sorvel::app

#pragma once
// What the window says about a chapter: the question before 修改 sends it, the line beside
// the progress bar, and the notices after it was written. UTF-8.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "accounts/baidu_edition.h"
#include "jobs/chapter_plan.h"
#include "services/common/second_service.h"

namespace sorvel::app {

// What the question about a chapter's cost needs besides the cost itself.
struct ChapterCostContext {
  std::string fileName;
  accounts::BaiduAccount account;
  services::SecondService second = services::SecondService::kSogou;
  std::uint64_t baiduUsedThisMonth = 0;
};

// "即将改写《…》……是否开始？": the paragraphs and characters, the characters each service is
// sent, Baidu's share against what is left of this month's free amount, the time at the
// edition's pace, and what the local store already holds.
std::string ChapterCostQuestion(const jobs::ChapterCost& cost, const ChapterCostContext& context);

// "已完成 12/40 段，约剩 1 分 20 秒" (the time once the pace is known).
std::string ChapterProgressText(std::size_t done, std::size_t all,
                                std::optional<std::chrono::seconds> left);

// "1 小时 2 分", "3 分 20 秒", "45 秒".
std::string DurationText(std::chrono::seconds duration);

// The notices over the source box and in message boxes.
inline constexpr char kNoParagraphsNotice[] =
    "该文档中没有需要改写的中文正文段落（标题、目录、表格、脚注和参考文献不改写）。";
inline constexpr char kChapterRunningNotice[] = "正在改写文档，请等改写完成后再保存。";
inline constexpr char kNoDocumentNotice[] = "请先点击【打开文档…】打开一个文档。";
inline constexpr char kChapterNotWrittenNotice[] =
    "改写没有全部完成，未写入文档。可再次点击【修改】继续，已翻译的部分不会重复发送。";
// After a chapter was written: where it went, and what was left as it was.
std::string ChapterWrittenNotice(std::string_view path, std::size_t leftAsTheyWere);
// When 参考五 no longer has one line for each paragraph.
std::string ChapterLinesNotice(std::size_t lines, std::size_t paragraphs);
// The caption with a document open: the file's name before the program's caption.
std::string ChapterCaption(std::string_view fileName, std::string_view caption);

}  // namespace sorvel::app

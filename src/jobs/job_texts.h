#pragma once
// The texts a job writes into a result box besides the legs' own: a worker that failed, and
// the line under a version that lost kept items; and how a box's text is told to be one of
// the notices shown instead of a version.

#include <string>
#include <string_view>
#include <vector>

namespace sorvel::jobs {

// What a result box shows when its worker ended by an error instead of a result, and when
// its worker could not be started at all.
const std::string& WorkerFailedText(bool outOfMemory);
const std::string& WorkerStartFailedText();

// "来自历史，未计费": the line under a version whose every leg came from the translation cache,
// so that nothing was sent or billed for it. It comes before the kept items' reason line.
const std::string& FromHistoryLine();

// The line under a version that lost kept items or got some twice, e.g.
// "未能保留：LLM、[12]" or "未能保留：LLM；重复出现：GPT-4"; empty when there is nothing to say.
std::string KeptItemsReasonLine(const std::vector<std::string>& lost,
                                const std::vector<std::string>& duplicated);

// The headings of that line, for reading it back.
inline constexpr std::string_view kLostHeading = "未能保留：";
inline constexpr std::string_view kDuplicatedHeading = "重复出现：";
inline constexpr std::string_view kListSeparator = "、";
inline constexpr std::string_view kPartSeparator = "；";

// True when the line is the first line of a notice that a result box shows instead of a
// translation: the legs' and the job's texts, the notice that this month's free Baidu amount
// is used up (usage_texts.h), or a service's error message.
bool IsNoticeInsteadOfVersion(std::string_view firstLine);

}  // namespace sorvel::jobs

#pragma once
// The fixed Chinese texts the engine shows in the result boxes.

#include <string>
#include <string_view>
#include <vector>

namespace sorvel::engine {

// "正在进行云修改，请稍等……": first write of every worker.
const std::string& WaitingNotice();
// "网页加载失败，正在重试……": before each retry of the Baidu legs and of the Sogou
// Chinese-to-English leg.
const std::string& LoadFailedNotice();
// "修改失败，正在重试……": before each retry of the Sogou English-to-Chinese leg.
const std::string& ModifyFailedNotice();
// "修改失败，请手动点击【重新修改】按钮，进行再次修改！": the Sogou English-to-Chinese result
// when the answer's translation cleaned down to nothing.
const std::string& SogouFailureText();
// "可在【参数设置】中改用腾讯云机器翻译": the end of the Sogou retry notice's second line once
// the endpoint's answers say it is gone or guarded.
const std::string& SwitchServiceHint();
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
// The items a box's text names as lost on its last line (KeptItemsReasonLine); none when the
// text has no such line.
std::vector<std::string> LostKeptItems(std::string_view boxText);

// True when the line is the first line of one of the texts above, of the notice that this
// month's free Baidu amount is used up (usage_texts.h), or of a service's error message: what a
// result box shows instead of a translation.
bool IsEngineNotice(std::string_view firstLine);

}  // namespace sorvel::engine

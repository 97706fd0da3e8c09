#pragma once
// The fixed Chinese texts a leg shows in its box while it works, and the Sogou leg's text when
// its answer held no translation.

#include <string>

namespace sorvel::services {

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

}  // namespace sorvel::services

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

bool IsEngineNotice(std::string_view firstLine) {
  if (firstLine.empty())
    return false;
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
    if (firstLine.starts_with(start))
      return true;
  }
  return false;
}

}  // namespace sorvel::engine

#include "jobs/job_texts.h"

#include "accounts/usage_texts.h"
#include "services/common/leg_notices.h"

namespace sorvel::jobs {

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

bool IsNoticeInsteadOfVersion(std::string_view firstLine) {
  if (firstLine.empty())
    return false;
  for (const std::string* notice :
       {&services::WaitingNotice(), &services::LoadFailedNotice(), &services::ModifyFailedNotice(),
        &services::SogouFailureText(), &WorkerFailedText(false), &WorkerFailedText(true),
        &WorkerStartFailedText(), &accounts::FreeAmountUsedUpHeading(),
        &accounts::UnreadableUseHeading()}) {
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

}  // namespace sorvel::jobs

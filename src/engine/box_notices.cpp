#include "engine/box_notices.h"

#include <string>

#include "engine/engine_texts.h"

namespace sorvel::engine {
namespace {

// What the message of every fatal Baidu error code (BaiduErrorMessage) begins with.
const std::string& BaiduErrorStart() {
  static const std::string start = Gbk("百度翻译返回错误（");
  return start;
}

}  // namespace

bool IsBoxNotice(std::string_view gbkText) {
  const std::string_view firstLine = gbkText.substr(0, gbkText.find_first_of("\r\n"));
  if (firstLine.empty())
    return false;
  for (const std::string* notice :
       {&WaitingNotice(), &LoadFailedNotice(), &ModifyFailedNotice(), &SogouFailureText(),
        &WorkerFailedText(false), &WorkerFailedText(true), &WorkerStartFailedText()}) {
    if (firstLine == *notice)
      return true;
  }
  return firstLine.starts_with(BaiduErrorStart());
}

}  // namespace sorvel::engine

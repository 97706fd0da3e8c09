/*
 * Keeps a leg's fixed box texts as function-local statics, each built once and returned by
 * reference. engine_texts.cpp holds identical texts under sorvel::engine.
 */
#include "services/common/leg_notices.h"

namespace sorvel::services {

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

}  // namespace sorvel::services

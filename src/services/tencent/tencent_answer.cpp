#include "services/tencent/tencent_answer.h"

#include <algorithm>
#include <cctype>

#include "services/common/engine_texts.h"
#include "services/tencent/json_value.h"

namespace sorvel::engine {
namespace {

constexpr std::size_t kLongestCode = 64;

bool StartsWithFamily(std::string_view code, std::string_view family) {
  return code == family ||
         (code.size() > family.size() && code.starts_with(family) && code[family.size()] == '.');
}

// Every line break (CR LF, a lone CR, a lone LF) as CR LF, and no NUL.
std::string WithCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      out += "\r\n";
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
    } else if (c != '\0') {
      out.push_back(c);
    }
  }
  return out;
}

std::string UsableCode(std::string_view code) {
  const bool usable = !code.empty() && code.size() <= kLongestCode &&
                      std::all_of(code.begin(), code.end(),
                                  [](unsigned char c) { return std::isalnum(c) || c == '.'; });
  return usable ? std::string(code) : "?";
}

std::string Message(std::string_view code, std::string_view whatItMeans,
                    std::string_view whatToDo) {
  return "腾讯云机器翻译返回错误（错误码 " + UsableCode(code) + std::string(whatItMeans) +
         std::string(whatToDo);
}

}  // namespace

std::string TencentRequestBody(Direction direction, std::string_view utf8Text) {
  std::string body = "{\"SourceText\":\"";
  AppendJsonEscaped(body, utf8Text);
  body += direction == Direction::ChineseToEnglish ? R"(","Source":"zh","Target":"en")"
                                                   : R"(","Source":"en","Target":"zh")";
  body += ",\"ProjectId\":0}";
  return body;
}

TencentAnswer ReadTencentAnswer(std::string_view body) {
  const auto document = ParseJson(body);
  const JsonValue* response = document ? document->Member("Response") : nullptr;
  if (response == nullptr)
    return {};
  if (const JsonValue* error = response->Member("Error"); error && error->IsObject()) {
    const JsonValue* code = error->Member("Code");
    return {TencentAnswer::Kind::kError, UsableCode(code && code->IsString() ? code->text : "")};
  }
  if (const JsonValue* target = response->Member("TargetText"); target && target->IsString())
    return {TencentAnswer::Kind::kTranslated, WithCrLf(target->text)};
  return {};
}

TencentErrorKind ClassifyTencentError(std::string_view code) {
  // The bare code is the account's quota, not the rate: retrying it would only repeat it.
  if (code == "LimitExceeded")
    return TencentErrorKind::kFatal;
  if (StartsWithFamily(code, "LimitExceeded") || StartsWithFamily(code, "RequestLimitExceeded"))
    return TencentErrorKind::kRateLimited;
  if (StartsWithFamily(code, "InternalError"))
    return TencentErrorKind::kTransient;
  return TencentErrorKind::kFatal;
}

std::string TencentErrorMessage(std::string_view code) {
  constexpr std::string_view kCheckKeys = "，请在【参数设置】中检查腾讯云 SecretId 和 SecretKey。";
  constexpr std::string_view kConsole = "，请登录腾讯云控制台";
  if (code == "AuthFailure.SecretIdNotFound" || code == "AuthFailure.InvalidSecretId")
    return Message(code, "：SecretId 不存在或无效）", kCheckKeys);
  if (code == "AuthFailure.SignatureFailure" || code == "AuthFailure.InvalidAuthorization")
    return Message(code, "：签名错误，SecretKey 可能不正确）", kCheckKeys);
  if (code == "AuthFailure.SignatureExpire") {
    return Message(code, "：签名已过期）",
                   "。这台电脑的时钟不准确（与标准时间相差超过五分钟），请校准系统时间后"
                   "重新点击【修改】。");
  }
  if (code == "AuthFailure.UnauthorizedOperation") {
    return Message(code, "：该密钥没有调用机器翻译的权限）",
                   std::string(kConsole) + "在访问管理中为该密钥授予机器翻译权限。");
  }
  if (code == "FailedOperation.UserNotRegistered") {
    return Message(code, "：机器翻译服务尚未开通）",
                   std::string(kConsole) + "开通机器翻译服务后重新点击【修改】。");
  }
  if (code == "FailedOperation.NoFreeAmount") {
    return Message(code, "：本月免费额度已用完）",
                   "。可等到下月免费额度恢复，或在机器翻译控制台升级为付费使用，"
                   "也可在【参数设置】中改用搜狗翻译。");
  }
  if (code == "LimitExceeded") {
    return Message(
        code, "：超过配额限制）",
        std::string(kConsole) + "查看机器翻译的配额和用量，或在【参数设置】中改用搜狗翻译。");
  }
  if (code == "FailedOperation.ServiceIsolate") {
    return Message(code, "：账号欠费，服务已停止）", "，请在腾讯云账户充值后重新点击【修改】。");
  }
  return Message(code, "）",
                 "，请在【参数设置】中检查腾讯云 SecretId 和 SecretKey，"
                 "并登录腾讯云控制台查看机器翻译服务和账户状态。");
}

std::string TencentMissingKeysMessage() {
  return "腾讯云机器翻译需要 SecretId 和 SecretKey，请在【参数设置】中填写，"
         "或改用搜狗翻译。";
}

}  // namespace sorvel::engine

/*
 * Turns the outcome of a failed try into a RetryReason and renders it two ways: a Chinese line for
 * the user's box and an English tag for logs. ReasonOfTry takes the cause from a transport
 * failure, an HTTP status or the caller's own verdict. ServiceReason records a service's refusal,
 * along with its error code when the code passes a format check.
 */
#include "services/common/retry_reason.h"

#include <algorithm>
#include <cctype>

namespace sorvel::services {
namespace {

// Kinds with no cause of their own, including none and stopped, fall back to a generic network
// error.
RetryCause CauseOf(net::FailureKind kind) {
  switch (kind) {
    case net::FailureKind::kResolve:
      return RetryCause::kResolve;
    case net::FailureKind::kConnect:
      return RetryCause::kConnect;
    case net::FailureKind::kTimeout:
      return RetryCause::kTimeout;
    case net::FailureKind::kCertificate:
      return RetryCause::kCertificate;
    case net::FailureKind::kRedirectRefused:
      return RetryCause::kRedirectRefused;
    case net::FailureKind::kTooLarge:
      return RetryCause::kTooLarge;
    case net::FailureKind::kBadAnswer:
      return RetryCause::kBrokenAnswer;
    case net::FailureKind::kHttpStatus:
      return RetryCause::kHttpStatus;
    case net::FailureKind::kNone:
    case net::FailureKind::kStopped:
    case net::FailureKind::kOther:
      break;
  }
  return RetryCause::kNetwork;
}

// Baidu, and any value outside the listed cases, gives "百度".
std::string ServiceName(accounts::Service service) {
  switch (service) {
    case accounts::Service::kSogou:
      return "搜狗";
    case accounts::Service::kTencent:
      return "腾讯云";
    case accounts::Service::kBaidu:
      break;
  }
  return "百度";
}

bool IsErrorStatus(int status) {
  // Zero stands for no status read, so it is never an error status.
  return status != 0 && (status < 200 || status > 299);
}

}  // namespace

RetryReason ReasonOfTry(const net::FailureReason& failure, RetryCause answered) {
  RetryReason reason;
  reason.httpStatus = failure.httpStatus;
  reason.backendCode = failure.backendCode;
  // The order of precedence is a failure as Failed() reports it, then an error status, then the
  // caller's cause. For example, no failure with status 503 gives "HTTP 503".
  if (failure.Failed())
    reason.cause = CauseOf(failure.kind);
  else if (IsErrorStatus(failure.httpStatus))
    reason.cause = RetryCause::kHttpStatus;
  else
    reason.cause = answered;
  // A status alone says nothing when no answer was read: say what went wrong instead.
  if (reason.cause == RetryCause::kHttpStatus && !IsErrorStatus(reason.httpStatus))
    reason.cause = RetryCause::kBrokenAnswer;
  // So if the caller passes kHttpStatus and the status is 200 or 0, the cause becomes
  // kBrokenAnswer.
  return reason;
}

RetryReason ServiceReason(RetryCause cause, const std::string& code, accounts::Service service) {
  RetryReason reason;
  reason.cause = cause;
  reason.service = service;
  const bool tencent = service == accounts::Service::kTencent;
  // Tencent codes may hold letters, digits and dots, up to 64 characters; the other services'
  // codes may hold only digits, up to 9. A code that does not fit is dropped, so the texts then
  // show no code.
  const auto fits = [tencent](unsigned char c) {
    return tencent ? std::isalnum(c) != 0 || c == '.' : std::isdigit(c) != 0;
  };
  if (!code.empty() && code.size() <= (tencent ? 64u : 9u) &&
      std::all_of(code.begin(), code.end(), fits)) {
    reason.serviceCode = code;
  }
  return reason;
}

std::string RetryReasonText(const RetryReason& reason) {
  // The leading space sets the code apart, as in "百度繁忙，错误码 54003".
  const std::string code = reason.serviceCode.empty() ? "" : " " + reason.serviceCode;
  switch (reason.cause) {
    case RetryCause::kResolve:
      return "找不到服务器";
    case RetryCause::kConnect:
      return "无法连接服务器";
    case RetryCause::kTimeout:
      return "服务器超时";
    case RetryCause::kCertificate:
      return "证书验证失败";
    case RetryCause::kRedirectRefused:
      return "服务器转向了不可用的地址";
    case RetryCause::kTooLarge:
      return "服务器应答过大";
    case RetryCause::kBrokenAnswer:
      return "应答中断或无法读取";
    case RetryCause::kNetwork:
      return "网络错误";
    case RetryCause::kHttpStatus:
      return "HTTP " + std::to_string(reason.httpStatus);
    case RetryCause::kUnreadableAnswer:
      return "应答无法识别";
    case RetryCause::kNoTranslation:
      return "应答中没有译文";
    case RetryCause::kTooLongTranslation:
      return "译文长度异常";
    case RetryCause::kServiceBusy:
      return ServiceName(reason.service) + "繁忙" + (code.empty() ? "" : "，错误码" + code);
    case RetryCause::kServiceError:
      return ServiceName(reason.service) + "拒绝请求" + (code.empty() ? "" : "，错误码" + code);
  }
  // Reached only for a value outside the listed causes.
  return "网络错误";
}

std::string RetryNotice(const std::string& notice, const RetryReason& reason, int retries,
                        const std::string& hint) {
  // For example, a timeout with 2 retries and no hint gives the notice, a CR LF, and then
  // "（服务器超时，已重试 2 次）".
  std::string line = "（" + RetryReasonText(reason);
  // A first failure, with 0 retries, shows no count.
  if (retries > 0)
    line += "，已重试 " + std::to_string(retries) + " 次";
  if (!hint.empty())
    line += "；" + hint;
  return notice + "\r\n" + line + "）";
}

std::string RetryReasonTag(const RetryReason& reason) {
  const auto withCode = [&](const char* tag) {
    // The backend code is appended even when it is zero.
    return std::string(tag) + " (code " + std::to_string(reason.backendCode) + ")";
  };
  switch (reason.cause) {
    case RetryCause::kResolve:
      return withCode("resolve");
    case RetryCause::kConnect:
      return withCode("connect");
    case RetryCause::kTimeout:
      return withCode("timeout");
    case RetryCause::kCertificate:
      return withCode("certificate");
    case RetryCause::kRedirectRefused:
      return withCode("redirect refused");
    case RetryCause::kTooLarge:
      // This tag, the HTTP status tag and the translation-length tag carry no backend code.
      return "answer too large";
    case RetryCause::kBrokenAnswer:
      return withCode("broken answer");
    case RetryCause::kNetwork:
      return withCode("network");
    case RetryCause::kHttpStatus:
      return "http " + std::to_string(reason.httpStatus);
    case RetryCause::kUnreadableAnswer:
      // Causes about the answer's content carry the HTTP status instead of the backend code.
      return "unreadable answer (http " + std::to_string(reason.httpStatus) + ")";
    case RetryCause::kNoTranslation:
      return "no translation (http " + std::to_string(reason.httpStatus) + ")";
    case RetryCause::kTooLongTranslation:
      return "translation too long";
    case RetryCause::kServiceBusy:
      return "service busy " + reason.serviceCode;
    case RetryCause::kServiceError:
      return "service error " + reason.serviceCode;
  }
  return "network";
}

}  // namespace sorvel::services

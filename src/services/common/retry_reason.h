#pragma once
// Why a try of a leg brought no usable translation, and how that is told: a second line
// under the retry notice in the result box, and a short tag for the diagnostic lines.

#include <string>

#include "accounts/service.h"
#include "net/failure_reason.h"

namespace sorvel::services {

enum class RetryCause {
  kResolve,             // the host name could not be looked up
  kConnect,             // no connection could be made
  kTimeout,             // a time-out passed
  kCertificate,         // the server's certificate was not trusted
  kRedirectRefused,     // the service pointed somewhere a request may not follow
  kTooLarge,            // the answer went past the body bound
  kBrokenAnswer,        // the connection broke or the answer could not be read
  kNetwork,             // any other failure of the exchange
  kHttpStatus,          // an answer with an error status (httpStatus)
  kUnreadableAnswer,    // an answer the leg cannot read (an error page, a cut-off answer)
  kNoTranslation,       // an answer without the translation's field
  kTooLongTranslation,  // a translation far longer than its source could sensibly be
  kServiceBusy,         // a transient error code of the service (serviceCode)
  kServiceError,        // an error code that ends the leg (serviceCode)
};

struct RetryReason {
  RetryCause cause = RetryCause::kNetwork;
  int httpStatus = 0;
  int backendCode = 0;      // the transport's own code, for the diagnostic line only
  std::string serviceCode;  // the service's error code (see ServiceReason)
  accounts::Service service = accounts::Service::kBaidu;  // whose code it is
};

// The reason of a try whose answer was empty or unusable: the exchange's own failure first,
// then an error status of the answer, else `answered` (what was wrong with the answer).
RetryReason ReasonOfTry(const net::FailureReason& failure, RetryCause answered);
// A reason that carries a service error code. A code that is no code of the service's form is
// left out: Baidu's are up to 9 digits, Tencent's up to 64 letters, digits and dots
// ("InternalError.BackendTimeout").
RetryReason ServiceReason(RetryCause cause, const std::string& code,
                          accounts::Service service = accounts::Service::kBaidu);

// The reason in a few Chinese words, e.g. "无法连接服务器" or "HTTP 502".
std::string RetryReasonText(const RetryReason& reason);
// The retry notice with a second line (after CR LF) that holds the reason and, once the try
// has been repeated, how often: "（无法连接服务器，已重试 3 次）". A hint (GBK) goes at the end
// of that line: "（HTTP 403，已重试 2 次；hint）".
std::string RetryNotice(const std::string& notice, const RetryReason& reason, int retries,
                        const std::string& hint = {});
// The reason as a short ASCII tag with its codes, e.g. "connect (code 7)", "http 502"; the
// code in brackets is the transport backend's own (libcurl's or WinHTTP's).
std::string RetryReasonTag(const RetryReason& reason);

}  // namespace sorvel::services

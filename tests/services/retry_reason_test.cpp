// The reason line under a retry notice and the tag of the diagnostic line, from the failure
// the net module reports and from what was wrong with an answer.

#include "services/common/retry_reason.h"

#include <gtest/gtest.h>

#include "services/common/leg_notices.h"

using sorvel::accounts::Service;

namespace sorvel::services {
namespace {

using net::FailureKind;
using net::FailureReason;

// One row: the reason, the number of retries so far, the expected second line of the notice, and
// the tag for the diagnostic line.
struct ReasonCase {
  const char* name;
  RetryReason reason;
  int retries;
  const char* line;  // UTF-8, the second line of the notice
  const char* tag;
};

// Builds a reason from a net failure. `answered` decides what a failure counts as when an answer
// did arrive (kNone with a status); by default it is an unreadable answer.
RetryReason Transport(FailureKind kind, int backendCode, int status = 0,
                      RetryCause answered = RetryCause::kUnreadableAnswer) {
  return ReasonOfTry(FailureReason{kind, backendCode, status}, answered);
}

TEST(RetryReasonTest, NoticeKeepsItsTextAndGainsTheReasonAndCount) {
  // A code holding characters other than those of a plain code is left out of both the notice line
  // and the tag, which then ends with "service busy " including the trailing space. The too-large
  // tag carries no backend code.
  const ReasonCase cases[] = {
      {"refused", Transport(FailureKind::kConnect, 7), 0, "（无法连接服务器）", "connect (code 7)"},
      {"refused again", Transport(FailureKind::kConnect, 7), 3, "（无法连接服务器，已重试 3 次）",
       "connect (code 7)"},
      {"no such host", Transport(FailureKind::kResolve, 6), 1, "（找不到服务器，已重试 1 次）",
       "resolve (code 6)"},
      {"time-out", Transport(FailureKind::kTimeout, 28), 0, "（服务器超时）", "timeout (code 28)"},
      {"certificate", Transport(FailureKind::kCertificate, 60), 0, "（证书验证失败）",
       "certificate (code 60)"},
      {"redirect", Transport(FailureKind::kRedirectRefused, 47), 0, "（服务器转向了不可用的地址）",
       "redirect refused (code 47)"},
      {"too large", Transport(FailureKind::kTooLarge, 23), 0, "（服务器应答过大）",
       "answer too large"},
      {"broken", Transport(FailureKind::kBadAnswer, 56), 0, "（应答中断或无法读取）",
       "broken answer (code 56)"},
      {"other", Transport(FailureKind::kOther, 2), 0, "（网络错误）", "network (code 2)"},
      {"status without body", Transport(FailureKind::kHttpStatus, 0, 503), 0, "（HTTP 503）",
       "http 503"},
      // An answer arrived: its error status tells more than the page it carries.
      {"error page", Transport(FailureKind::kNone, 0, 502), 2, "（HTTP 502，已重试 2 次）",
       "http 502"},
      {"unreadable answer", Transport(FailureKind::kNone, 0, 200), 0, "（应答无法识别）",
       "unreadable answer (http 200)"},
      {"no translation", Transport(FailureKind::kNone, 0, 200, RetryCause::kNoTranslation), 0,
       "（应答中没有译文）", "no translation (http 200)"},
      {"busy", ServiceReason(RetryCause::kServiceBusy, "54003"), 4,
       "（百度繁忙，错误码 54003，已重试 4 次）", "service busy 54003"},
      {"busy without a number", ServiceReason(RetryCause::kServiceBusy, "54003\",\"q\":\"secret"),
       0, "（百度繁忙）", "service busy "},
      {"tencent busy",
       ServiceReason(RetryCause::kServiceBusy, "InternalError.BackendTimeout", Service::kTencent),
       1, "（腾讯云繁忙，错误码 InternalError.BackendTimeout，已重试 1 次）",
       "service busy InternalError.BackendTimeout"},
      {"tencent refusal",
       ServiceReason(RetryCause::kServiceError, "AuthFailure.SignatureFailure", Service::kTencent),
       0, "（腾讯云拒绝请求，错误码 AuthFailure.SignatureFailure）",
       "service error AuthFailure.SignatureFailure"},
      {"tencent code with other characters",
       ServiceReason(RetryCause::kServiceBusy, "Internal Error\r\nX: y", Service::kTencent), 0,
       "（腾讯云繁忙）", "service busy "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The notice keeps its own text and gains the reason line after CR LF. A count of 0 leaves the
    // count out, and any other count follows the reason after a comma.
    EXPECT_EQ(RetryNotice(LoadFailedNotice(), c.reason, c.retries),
              LoadFailedNotice() + "\r\n" + c.line);
    EXPECT_EQ(RetryReasonTag(c.reason), c.tag);
  }
}

TEST(RetryReasonTest, TheSogouSecondLegNoticeKeepsItsOwnText) {
  const std::string notice =
      RetryNotice(ModifyFailedNotice(), Transport(FailureKind::kTimeout, 28), 0);
  // The same reason line follows the second leg's own notice text.
  EXPECT_EQ(notice, "修改失败，正在重试……\r\n（服务器超时）");
}

}  // namespace
}  // namespace sorvel::services

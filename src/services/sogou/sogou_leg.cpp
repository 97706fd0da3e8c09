#include "services/sogou/sogou_leg.h"

#include <chrono>
#include <optional>
#include <utility>

#include "net/web_access.h"
#include "services/common/leg_notices.h"
#include "services/common/piecewise_translation.h"
#include "services/common/retry_pause.h"
#include "services/common/retry_reason.h"
#include "services/sogou/sogou_answer.h"
#include "text/translation_bound.h"
#include "util/url_encode.h"

namespace sorvel::services {

std::string SogouRequestBody(Direction direction, const std::string& text) {
  const char* prefix = direction == Direction::ChineseToEnglish ? "from=zh-CHS&to=en&text="
                                                                : "from=en&to=zh-CHS&text=";
  return prefix + util::UrlEncode(text);
}

namespace {

// After this many tries in a row whose answers say the endpoint is gone or guarded, the retry
// notice points to the other second service.
constexpr int kGuardedTriesBeforeHint = 3;

// One text within the request limit, tried until the endpoint gives a usable answer.
LegResult TranslateOnePiece(Direction direction, const std::string& text,
                            const LegContext& context) {
  net::WebAccessRequest request;
  request.url = context.settings.sogouUrl;
  request.method = net::WebAccessRequest::kPost;
  request.body = SogouRequestBody(direction, text);
  request.timeout = context.settings.sogouTimeoutSeconds;
  request.stop = context.stop;
  const std::string& notice =
      direction == Direction::ChineseToEnglish ? LoadFailedNotice() : ModifyFailedNotice();
  RetryPause pause(context.settings.firstPause, context.settings.maxPause);
  int guardedInARow = 0;
  for (int tryNumber = 1;; ++tryNumber) {
    const auto tryStart = std::chrono::steady_clock::now();
    const net::WebAccessResponse response = net::WebAccess(request);
    if (context.stop.stop_requested())
      return LegResult::Stopped();
    // No value, a blank English or a translation far longer than its source: a failed try.
    // So is a transfer that failed, whatever part of a body it brought.
    if (auto translation = response.failure.Failed()
                               ? std::nullopt
                               : ReadSogouAnswer(direction, response.body,
                                                 text::LongestTranslation(text.size()))) {
      return LegResult::Translated(std::move(*translation));
    }
    const RetryReason reason =
        ReasonOfTry(response.failure,
                    response.body.empty() ? RetryCause::kBrokenAnswer : RetryCause::kNoTranslation);
    guardedInARow = SaysEndpointGuarded(response.status, response.body) ? guardedInARow + 1 : 0;
    context.ReportFailedTry(accounts::Service::kSogou, direction, tryNumber, tryStart, reason);
    context.Notify(
        RetryNotice(notice, reason, tryNumber - 1,
                    guardedInARow >= kGuardedTriesBeforeHint ? SwitchServiceHint() : ""));
    if (!pause.Wait(context.stop))
      return LegResult::Stopped();
  }
}

}  // namespace

LegResult SogouLeg(Direction direction, const std::string& text, const LegContext& context) {
  if (context.stop.stop_requested())
    return LegResult::Stopped();
  if (text.empty())
    return LegResult::Translated({});

  // A piece whose translation cleaned down to nothing fails the whole text, as a whole text
  // would: the box asks for another press instead of showing a text with a hole.
  PieceRules rules{accounts::Service::kSogou,
                   context.settings.sogouPieceLimit,
                   text::PieceMeasure::kCharacters,
                   {}};
  if (direction == Direction::EnglishToChinese)
    rules.wholeFailureText = SogouFailureText();
  return TranslateInPieces(text, direction, rules, context, [&](const std::string& piece) {
    return TranslateOnePiece(direction, piece, context);
  });
}

}  // namespace sorvel::services

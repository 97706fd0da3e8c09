#include "engine/sogou_leg.h"

#include <chrono>
#include <utility>

#include "engine/engine_texts.h"
#include "engine/retry_pause.h"
#include "engine/retry_reason.h"
#include "engine/sogou_answer.h"
#include "engine/translation_bound.h"
#include "engine/url_encode.h"
#include "net/web_access.h"

namespace sorvel::engine {

std::string SogouRequestBody(Direction direction, const std::string& text) {
  const char* prefix = direction == Direction::ChineseToEnglish ? "from=zh-CHS&to=en&text="
                                                                : "from=en&to=zh-CHS&text=";
  return prefix + UrlEncode(text);
}

LegResult SogouLeg(Direction direction, const std::string& text, const LegContext& context) {
  if (context.stop.stop_requested())
    return LegResult::Stopped();
  if (text.empty())
    return LegResult::Translated({});

  net::WebAccessRequest request;
  request.url = context.settings.sogouUrl;
  request.method = 1;
  request.body = SogouRequestBody(direction, text);
  request.timeout = context.settings.sogouTimeoutSeconds;
  request.stop = context.stop;
  const std::string& notice =
      direction == Direction::ChineseToEnglish ? LoadFailedNotice() : ModifyFailedNotice();
  RetryPause pause(context.settings.firstPause, context.settings.maxPause);
  for (int tryNumber = 1;; ++tryNumber) {
    const auto tryStart = std::chrono::steady_clock::now();
    const net::WebAccessResponse response = net::WebAccess(request);
    if (context.stop.stop_requested())
      return LegResult::Stopped();
    // No value, a blank English or a translation far longer than its source: a failed try.
    if (auto translation =
            ReadSogouAnswer(direction, response.body, LongestTranslation(text.size()))) {
      return LegResult::Translated(std::move(*translation));
    }
    const RetryReason reason =
        ReasonOfTry(response.failure,
                    response.body.empty() ? RetryCause::kBrokenAnswer : RetryCause::kNoTranslation);
    context.ReportFailedTry(Service::kSogou, direction, tryNumber, tryStart, reason);
    context.Notify(RetryNotice(notice, reason, tryNumber - 1));
    if (!pause.Wait(context.stop))
      return LegResult::Stopped();
  }
}

}  // namespace sorvel::engine

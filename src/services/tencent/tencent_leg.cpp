/*
 * Translates text through Tencent's TextTranslate service. TencentLeg checks for a stop, an empty
 * text and a complete key pair, then hands the text in pieces to TranslateOnePiece. For each
 * piece, TranslateOnePiece builds one request body and loops: it waits for its pacer turn, Send
 * signs and posts the body, the answer is read, a possible charge is reported, and the answer's
 * kind decides between returning, failing with a message, or pausing and retrying. The turn is
 * told Answered or Refused whenever the service answers, and a stop is checked before each send,
 * after each answer and during each pause.
 */
#include "services/tencent/tencent_leg.h"

#include <chrono>
#include <utility>

#include "net/http_request.h"
#include "services/common/billed_try.h"
#include "services/common/leg_notices.h"
#include "services/common/piecewise_translation.h"
#include "services/common/retry_pause.h"
#include "services/common/retry_reason.h"
#include "services/tencent/tc3_signature.h"
#include "services/tencent/tencent_answer.h"
#include "text/ascii_text.h"
#include "text/translation_bound.h"
#include "util/unix_time.h"

namespace sorvel::services {
namespace {

constexpr char kContentType[] = "application/json; charset=utf-8";
constexpr char kService[] = "tmt";
constexpr char kAction[] = "TextTranslate";
constexpr char kVersion[] = "2018-03-21";

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so each lead byte stands for
// one code point. For example, "中a" is four bytes (a three-byte character and 'a') and counts as
// 2; this is the figure the usage report receives.
std::size_t CountCodePoints(std::string_view utf8) {
  std::size_t count = 0;
  for (const char c : utf8)
    count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

struct TryOutcome {
  std::string body;
  net::FailureReason failure;
};

// One signed exchange.
TryOutcome Send(const std::string& body, const std::string& host, const TencentCredentials& keys,
                const LegContext& context) {
  const LegSettings& settings = context.settings;
  // The time is read once because the signature and the X-TC-Timestamp header must carry the same
  // second. A clock in the settings replaces the system clock.
  const std::int64_t now = settings.unixClock ? settings.unixClock() : util::UnixTimeNow();
  const Tc3Signature signature =
      SignTc3({host, kContentType, body, kService, now}, keys.secretId, keys.secretKey);
  net::HttpRequest request;
  request.SetStopToken(context.stop);
  const int bound = static_cast<int>(settings.tencentTimeout.count());
  request.SetTimeouts(0, bound, bound, bound);
  request.Open("POST", settings.tencentUrl);
  request.SetRequestHeader("Authorization", signature.authorization);
  request.SetRequestHeader("Content-Type", kContentType);
  request.SetRequestHeader("Host", host);
  request.SetRequestHeader("X-TC-Action", kAction);
  request.SetRequestHeader("X-TC-Timestamp", std::to_string(now));
  request.SetRequestHeader("X-TC-Version", kVersion);
  request.SetRequestHeader("X-TC-Region", settings.tencentRegion);
  request.SendBytes(body);
  return {request.ResponseBody(), request.LastFailure()};
}

// One text within the request limit, tried until the service answers.
LegResult TranslateOnePiece(Direction direction, const std::string& text,
                            const TencentCredentials& keys, const LegContext& context) {
  const LegSettings& settings = context.settings;
  const std::string body = TencentRequestBody(direction, text);
  // The Host header must equal the host that was signed, so this one value feeds both in every
  // Send.
  const std::string host = HostOfUrl(settings.tencentUrl);
  // The pause and the pacer turn are made once per piece and not once per try: the pause grows
  // across tries, and a refused turn keeps its place.
  RetryPause pause(settings.firstPause, settings.maxPause);
  RequestPacer::Turn turn =
      settings.tencentPacer ? settings.tencentPacer->Join() : RequestPacer::Turn();
  for (int tryNumber = 1;; ++tryNumber) {
    if (!turn.Wait(context.stop))
      return LegResult::Stopped();
    const auto tryStart = std::chrono::steady_clock::now();
    const TryOutcome outcome = Send(body, host, keys, context);
    // A transfer that failed brings no answer, whatever part of a body came with it.
    const TencentAnswer answer =
        outcome.failure.Failed() ? TencentAnswer{} : ReadTencentAnswer(outcome.body);
    // The service bills every translation it made: also one whose answer arrives with a stop
    // or is too long to use, and perhaps one whose answer was lost on the way. An error answer
    // costs nothing.
    bool billed = MayHaveBeenBilled(outcome.failure);
    // Worked cases: a failed transfer leaves MayHaveBeenBilled's verdict; a transfer that
    // succeeded counts as billed if it translated, not billed if it brought an error, and for an
    // unreadable body falls back to MayHaveBeenBilled.
    if (!outcome.failure.Failed())
      billed = answer.kind == TencentAnswer::Kind::kTranslated ||
               (answer.kind != TencentAnswer::Kind::kError && billed);
    if (billed && settings.usageReport)
      settings.usageReport(accounts::Service::kTencent, CountCodePoints(text));
    // The stop is checked only after the usage report, so a translation that was billed is counted
    // even when the job stops.
    if (context.stop.stop_requested())
      return LegResult::Stopped();

    // This is the reason that stands for a failed transfer or an unreadable answer: an empty body
    // is a broken answer, and any other body is an unreadable one.
    RetryReason reason =
        ReasonOfTry(outcome.failure, outcome.body.empty() ? RetryCause::kBrokenAnswer
                                                          : RetryCause::kUnreadableAnswer);
    // Zero leaves the growing pause alone; only an internal error raises its floor.
    std::chrono::milliseconds minimumPause{0};
    if (answer.kind == TencentAnswer::Kind::kTranslated) {
      turn.Answered();
      // A translation far longer than its source is a failed try.
      if (std::string translation = answer.text; text::FitsSource(text, translation))
        return LegResult::Translated(std::move(translation));
      // The turn was already answered, so the overlong try goes through the normal retry path with
      // its own reason.
      reason = ServiceReason(RetryCause::kTooLongTranslation, {});
    } else if (answer.kind == TencentAnswer::Kind::kError) {
      const RetryReason busy =
          ServiceReason(RetryCause::kServiceBusy, answer.text, accounts::Service::kTencent);
      switch (ClassifyTencentError(answer.text)) {
        case TencentErrorKind::kRateLimited:
          turn.Refused();  // keeps its place and goes at the next free slot
          reason = busy;
          break;
        case TencentErrorKind::kTransient:
          turn.Answered();
          reason = busy;
          minimumPause = settings.tencentBusyPause;
          break;
        case TencentErrorKind::kFatal:
          turn.Answered();
          context.ReportFailedTry(
              accounts::Service::kTencent, direction, tryNumber, tryStart,
              ServiceReason(RetryCause::kServiceError, answer.text, accounts::Service::kTencent));
          return LegResult::Failed(TencentErrorMessage(answer.text));
      }
    }
    context.ReportFailedTry(accounts::Service::kTencent, direction, tryNumber, tryStart, reason);
    context.Notify(RetryNotice(LoadFailedNotice(), reason, tryNumber - 1));
    // Returns false when the job is stopped during the pause.
    if (!pause.Wait(context.stop, minimumPause))
      return LegResult::Stopped();
  }
}

}  // namespace

std::string HostOfUrl(std::string_view url) {
  const std::size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos)
    return {};
  const std::string scheme = text::LowerAscii(url.substr(0, schemeEnd));
  std::string_view authority = url.substr(schemeEnd + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
    authority.remove_prefix(at + 1);
  std::string host = text::LowerAscii(authority);
  const std::string defaultPort = scheme == "https" ? ":443" : ":80";
  if (host.ends_with(defaultPort))
    host.resize(host.size() - defaultPort.size());
  return host;
}

LegResult TencentLeg(Direction direction, const std::string& text, const LegContext& context) {
  if (context.stop.stop_requested())
    return LegResult::Stopped();
  // This check comes before the key check, so an empty text needs no keys.
  if (text.empty())
    return LegResult::Translated({});

  const TencentCredentials keys = context.settings.secondService
                                      ? context.settings.secondService->Get().tencent
                                      : TencentCredentials{};
  if (!keys.Complete())
    return LegResult::Failed(TencentMissingKeysMessage());
  const PieceRules rules{accounts::Service::kTencent,
                         context.settings.tencentPieceLimit,
                         text::PieceMeasure::kCharacters,
                         {}};
  // The callback refers to keys and context by reference, so it must not outlive this call.
  return TranslateInPieces(text, direction, rules, context, [&](const std::string& piece) {
    return TranslateOnePiece(direction, piece, keys, context);
  });
}

}  // namespace sorvel::services

#include "services/baidu/baidu_leg.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>

#include "accounts/usage_texts.h"
#include "net/form_post.h"
#include "services/baidu/baidu_answer.h"
#include "services/common/billed_try.h"
#include "services/common/leg_notices.h"
#include "services/common/piecewise_translation.h"
#include "services/common/request_pacer.h"
#include "services/common/retry_pause.h"
#include "services/common/retry_reason.h"
#include "text/translation_bound.h"
#include "util/digest.h"
#include "util/url_encode.h"

namespace sorvel::services {

std::string BaiduRequestBody(Direction direction, const std::string& text, const std::string& salt,
                             const Credentials& credentials) {
  // The service signs the UTF-8 bytes of q, which is what the program's text is.
  const std::string sign = util::Md5Hex(credentials.appId + text + salt + credentials.appKey);
  const char* route =
      direction == Direction::ChineseToEnglish ? "&from=zh&to=en&sign=" : "&from=en&to=zh&sign=";
  return "q=" + util::UrlEncode(text) + "&appid=" + credentials.appId + "&salt=" + salt + route +
         sign;
}

namespace {

// A leg's share of this month's free amount. The characters of all its pieces are reserved
// before the first request, so a leg never spends part of what is left on pieces whose
// translation could not be finished; each request that went out (and so may have been billed)
// turns its piece's characters into use, and what is still reserved when the leg ends, for
// pieces never sent, goes back.
class FreeAmountShare {
 public:
  FreeAmountShare(const LegSettings& settings, const accounts::BaiduAccount& account)
      : ledger_(settings.usage.get()), account_(account) {}
  FreeAmountShare(const FreeAmountShare&) = delete;
  FreeAmountShare& operator=(const FreeAmountShare&) = delete;
  ~FreeAmountShare() {
    if (ledger_ && held_ > 0)
      ledger_->ReleaseBaidu(held_);
  }

  // Reserves the characters of every piece of the leg; false when they would pass the free
  // amount.
  bool Begin(std::uint64_t characters) {
    remaining_ = characters;
    return HoldFor(0);
  }
  // Makes sure the pieces not yet accepted, and `again` characters more for a piece sent once
  // more after it was accepted, are reserved; false when they would pass the free amount.
  bool HoldFor(std::uint64_t again) {
    const std::uint64_t needed = remaining_ + again;
    if (!ledger_ || held_ >= needed)
      return true;
    if (!ledger_->ReserveBaidu(needed - held_, Bound()))
      return false;
    held_ = needed;
    return true;
  }
  // A request of `characters` may have been billed; `again` when the same piece was counted
  // before.
  void Counted(std::uint64_t characters, bool again) {
    if (!again)
      remaining_ -= std::min(remaining_, characters);
    if (!ledger_)
      return;
    const std::uint64_t reserved = std::min(held_, characters);
    ledger_->AcceptReservedBaidu(reserved);
    held_ -= reserved;
    if (characters > reserved)
      ledger_->Add(accounts::Service::kBaidu, characters - reserved);
  }
  // The notice for a request of `characters` that the free amount does not cover, or that
  // was not sent because the month's figure could not be read.
  std::string RefusalNotice(std::uint64_t characters) const {
    const accounts::MonthlyUse use = ledger_ ? ledger_->Current() : accounts::MonthlyUse{};
    if (use.baiduUnreadable)
      return accounts::UnreadableUseNotice(use.month);
    return accounts::FreeAmountUsedUpNotice(account_.edition, use.baidu, characters);
  }

 private:
  std::optional<std::uint64_t> Bound() const {
    if (account_.beyondFree)
      return std::nullopt;
    return accounts::LimitsOf(account_.edition).freeCharactersMonth;
  }

  accounts::UsageLedger* ledger_;
  const accounts::BaiduAccount account_;
  std::uint64_t remaining_ = 0;  // characters of the pieces not yet accepted
  std::uint64_t held_ = 0;       // characters reserved in the ledger
};

// One text within the request limit, tried until the service answers.
LegResult TranslateOnePiece(Direction direction, const std::string& text, const std::string& salt,
                            const Credentials& pair, const LegContext& context,
                            FreeAmountShare& share) {
  const LegSettings& settings = context.settings;
  // Characters as the service counts (and bills) them.
  const std::uint64_t characters = text::MeasureText(text, text::PieceMeasure::kCharacters);
  const std::string body = BaiduRequestBody(direction, text, salt, pair);
  net::FailureReason failure;
  const net::FormPostOptions options{settings.baiduTimeout, context.stop, &failure};
  RetryPause pause(settings.firstPause, settings.maxPause);
  // Every try waits for its slot in the process's queue of Baidu requests.
  RequestPacer::Turn turn =
      settings.baiduPacer ? settings.baiduPacer->Join() : RequestPacer::Turn();
  bool counted = false;
  for (int tryNumber = 1;; ++tryNumber) {
    // A try after a counted one (whose translation was unusable or never came) costs the piece
    // again.
    if (!share.HoldFor(counted ? characters : 0))
      return LegResult::Failed(share.RefusalNotice(characters));
    if (!turn.Wait(context.stop))
      return LegResult::Stopped();
    const auto tryStart = std::chrono::steady_clock::now();
    const std::string answer = net::FormPost(settings.baiduUrl, "POST", body, options);
    // The service bills every request it translated, even one whose answer comes back after a
    // stop, and one whose answer was lost on the way may have been translated too. Only a
    // whole answer with an error code says for sure that nothing was billed.
    const bool billed = [&] {
      if (!failure.Failed() && IsWholeBaiduAnswer(answer)) {
        const auto code = BaiduErrorCode(answer);
        return !code || ClassifyBaiduError(*code) == BaiduErrorKind::kSuccess;
      }
      return MayHaveBeenBilled(failure);
    }();
    if (billed) {
      share.Counted(characters, counted);
      counted = true;
    }
    if (context.stop.stop_requested())
      return LegResult::Stopped();

    std::chrono::milliseconds minimumPause{0};
    // An error page or a cut-off answer is a failed try like no answer at all: taken as
    // "no translation" it would empty the result box without a word. A transfer that failed
    // part-way brought a cut-off answer, however whole its bytes look.
    RetryReason reason = ReasonOfTry(failure, RetryCause::kUnreadableAnswer);
    if (!failure.Failed() && IsWholeBaiduAnswer(answer)) {
      const auto code = BaiduErrorCode(answer);
      if (code && *code == kBaiduRateRefusalCode && settings.baiduPacer) {
        // Refused for the account's rate: the pacer keeps the request's place and spaces it.
        turn.Refused();
        const RetryReason busy = ServiceReason(RetryCause::kServiceBusy, *code);
        context.ReportFailedTry(accounts::Service::kBaidu, direction, tryNumber, tryStart, busy);
        context.Notify(RetryNotice(LoadFailedNotice(), busy, tryNumber - 1));
        continue;
      }
      turn.Answered();
      switch (code ? ClassifyBaiduError(*code) : BaiduErrorKind::kSuccess) {
        case BaiduErrorKind::kSuccess:
          // A translation far longer than its source is a failed try too.
          if (std::string translation =
                  ExtractBaiduTranslation(answer, text::LongestTranslation(text.size()));
              text::FitsSource(text, translation)) {
            return LegResult::Translated(std::move(translation));
          }
          reason = ServiceReason(RetryCause::kTooLongTranslation, {});
          break;
        case BaiduErrorKind::kTransient:
          minimumPause = settings.baiduBusyPause;
          break;
        case BaiduErrorKind::kLongQuery:
          minimumPause = settings.baiduLongQueryPause;
          break;
        case BaiduErrorKind::kFatal:
          context.ReportFailedTry(accounts::Service::kBaidu, direction, tryNumber, tryStart,
                                  ServiceReason(RetryCause::kServiceError, *code));
          return LegResult::Failed(BaiduErrorMessage(*code));
      }
      if (code && ClassifyBaiduError(*code) != BaiduErrorKind::kSuccess)
        reason = ServiceReason(RetryCause::kServiceBusy, *code);
    }
    context.ReportFailedTry(accounts::Service::kBaidu, direction, tryNumber, tryStart, reason);
    context.Notify(RetryNotice(LoadFailedNotice(), reason, tryNumber - 1));
    if (!pause.Wait(context.stop, minimumPause))
      return LegResult::Stopped();
  }
}

}  // namespace

LegResult BaiduLeg(Direction direction, const std::string& text, const std::string& salt,
                   const CredentialStore& credentials, const LegContext& context) {
  if (context.stop.stop_requested())
    return LegResult::Stopped();
  if (text.empty())
    return LegResult::Translated({});

  const Credentials pair = credentials.Get();
  const accounts::BaiduAccount account = context.settings.baiduAccount
                                             ? context.settings.baiduAccount->Get()
                                             : accounts::BaiduAccount{};
  const std::size_t limit = context.settings.baiduPieceLimit != 0
                                ? context.settings.baiduPieceLimit
                                : accounts::LimitsOf(account.edition).longestQuery;
  const PieceRules rules{accounts::Service::kBaidu, limit, text::PieceMeasure::kCharacters, {}};

  // The whole leg's characters are held before its first request goes out; a piece the
  // translation cache holds is never sent and costs nothing.
  std::uint64_t characters = 0;
  for (const text::TextPiece& piece :
       text::SplitIntoPieces(text, limit, text::PieceMeasure::kCharacters).pieces) {
    if (!CachedPiece(context, accounts::Service::kBaidu, direction, piece.text))
      characters += text::MeasureText(piece.text, text::PieceMeasure::kCharacters);
  }
  FreeAmountShare share(context.settings, account);
  if (!share.Begin(characters))
    return LegResult::Failed(share.RefusalNotice(characters));
  return TranslateInPieces(text, direction, rules, context, [&](const std::string& piece) {
    return TranslateOnePiece(direction, piece, salt, pair, context, share);
  });
}

}  // namespace sorvel::services

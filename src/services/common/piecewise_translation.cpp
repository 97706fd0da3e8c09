/*
 * Translates a text piece by piece through a function the caller supplies, using the settings'
 * translation cache to skip the pieces it holds and to store new ones. A single bare piece goes
 * straight through. Otherwise each piece gets a progress notice, and the first failure, stop or
 * failure text ends the run. The translations of the pieces are then joined.
 */
#include "services/common/piecewise_translation.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "services/common/leg_notices.h"
#include "services/common/translation_cache.h"

namespace sorvel::services {

// The piece is counted from 1, since the loop passes k + 1, so the third of five reads "（第 3/5 段）"
// under the waiting notice.
std::string PieceProgressNotice(std::size_t piece, std::size_t count) {
  return WaitingNotice() + "\r\n" + "（第 " + std::to_string(piece) + "/" + std::to_string(count) +
         " 段）";
}

namespace {

// A piece from the cache when it holds one; else translated, and kept when it is a
// translation (a failure, a stop or the leg's own failure text never is).
LegResult CachedOrTranslated(const std::string& piece, Direction direction, const PieceRules& rules,
                             const LegContext& context,
                             const std::function<LegResult(const std::string&)>& translatePiece) {
  TranslationCache* cache = context.settings.translationCache.get();
  // With no cache, every piece goes to the service and nothing is kept.
  if (cache == nullptr)
    return translatePiece(piece);
  if (std::optional<std::string> kept = cache->Find(rules.service, direction, piece)) {
    LegResult hit = LegResult::Translated(std::move(*kept));
    hit.fromCache = true;
    return hit;
  }
  // On a miss, neither a result other than translated nor the leg's failure text is stored, so
  // those pieces are sent again next time.
  LegResult result = translatePiece(piece);
  // An empty translation of a text is no answer worth keeping.
  if (result.status == LegResult::Status::kTranslated && !result.text.empty() &&
      (rules.wholeFailureText.empty() || result.text != rules.wholeFailureText))
    cache->Keep(rules.service, direction, piece, result.text);
  return result;
}

// The paragraphs of `piece` (its lines with text on them).
std::size_t ParagraphsIn(std::string_view piece) {
  // Counts the lines that hold anything but spaces and tabs. CR and LF both end a line, so
  // "a\r\n\r\n b" counts 2, and the empty lines between count nothing.
  std::size_t paragraphs = 0;
  bool lineHasText = false;
  for (const char c : piece) {
    if (c == '\r' || c == '\n') {
      paragraphs += lineHasText ? 1 : 0;
      lineHasText = false;
    } else if (c != ' ' && c != '\t') {
      lineHasText = true;
    }
  }
  return paragraphs + (lineHasText ? 1 : 0);
}

void TellParagraphs(const LegContext& context, std::size_t paragraphs) {
  // Nothing is reported when no callback is set or the count is zero.
  if (context.settings.paragraphsTranslated && paragraphs > 0)
    context.settings.paragraphsTranslated(paragraphs);
}

}  // namespace

bool CachedPiece(const LegContext& context, accounts::Service service, Direction direction,
                 const std::string& piece) {
  TranslationCache* cache = context.settings.translationCache.get();
  return cache != nullptr && cache->Find(service, direction, piece).has_value();
}

LegResult TranslateInPieces(const std::string& text, Direction direction, const PieceRules& rules,
                            const LegContext& context,
                            const std::function<LegResult(const std::string&)>& translatePiece) {
  const text::TextPieces split = text::SplitIntoPieces(text, rules.limit, rules.measure);
  // A text that fits in one piece with no lead or tail around it is sent exactly as given, with no
  // progress notice.
  if (split.pieces.size() == 1 && split.pieces[0].lead.empty() && split.tail.empty()) {
    LegResult whole =
        CachedOrTranslated(split.pieces[0].text, direction, rules, context, translatePiece);
    if (whole.status == LegResult::Status::kTranslated)
      TellParagraphs(context, ParagraphsIn(split.pieces[0].text));
    return whole;
  }

  std::vector<std::string> translations;
  translations.reserve(split.pieces.size());
  bool allCached = true;
  for (std::size_t k = 0; k < split.pieces.size(); ++k) {
    // Checked before each piece. The translations of earlier pieces are dropped from the result
    // but stay in the cache, if there is one.
    if (context.stop.stop_requested())
      return LegResult::Stopped();
    context.Notify(PieceProgressNotice(k + 1, split.pieces.size()));
    LegResult piece =
        CachedOrTranslated(split.pieces[k].text, direction, rules, context, translatePiece);
    // A single newly translated piece makes the joined result not fromCache.
    allCached = allCached && piece.fromCache;
    if (piece.status != LegResult::Status::kTranslated)
      return piece;
    if (!rules.wholeFailureText.empty() && piece.text == rules.wholeFailureText)
      return piece;
    translations.push_back(std::move(piece.text));
    // A paragraph cut in two is translated once its last piece is.
    const bool cutAfter = k + 1 < split.pieces.size() && split.pieces[k + 1].continuesParagraph;
    const std::size_t inPiece = ParagraphsIn(split.pieces[k].text);
    // A piece with 3 paragraphs whose last one continues into the next piece reports 2; that
    // paragraph is counted with the next piece.
    TellParagraphs(context, cutAfter && inPiece > 0 ? inPiece - 1 : inPiece);
  }
  // Pieces cut inside a paragraph are joined like sentences of the target language.
  const char* joint = direction == Direction::ChineseToEnglish ? " " : "";
  LegResult whole = LegResult::Translated(text::JoinPieces(split, translations, joint));
  whole.fromCache = allCached;
  return whole;
}

}  // namespace sorvel::services

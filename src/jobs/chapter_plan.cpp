#include "jobs/chapter_plan.h"

#include <algorithm>

#include "accounts/baidu_edition.h"
#include "jobs/kept_travel.h"
#include "text/text_pieces.h"

namespace sorvel::jobs {
namespace {

constexpr auto kMeasure = text::PieceMeasure::kCharacters;

std::size_t PiecesOf(std::size_t characters, std::size_t limit) {
  return limit == 0 ? (characters > 0 ? 1 : 0) : (characters + limit - 1) / limit;
}

// The lines with text on them.
std::size_t ParagraphsOf(const std::string& chapter) {
  std::size_t paragraphs = 0;
  bool lineHasText = false;
  for (const char c : chapter) {
    if (c == '\r' || c == '\n') {
      paragraphs += lineHasText ? 1 : 0;
      lineHasText = false;
    } else if (c != ' ' && c != '\t') {
      lineHasText = true;
    }
  }
  return paragraphs + (lineHasText ? 1 : 0);
}

}  // namespace

ChapterCost PlanChapter(const std::string& chapter, const ChapterRun& run,
                        const JobSettings& settings) {
  const JobSettings chapterSettings = ChapterSettings(settings, run);
  const KeptTravel travel(chapter, KeepRulesOf(chapterSettings));
  const accounts::BaiduAccount account =
      settings.baiduAccount ? settings.baiduAccount->Get() : accounts::BaiduAccount{};
  const std::size_t baiduLimit = settings.baiduPieceLimit != 0
                                     ? settings.baiduPieceLimit
                                     : accounts::LimitsOf(account.edition).longestQuery;

  ChapterCost cost;
  const text::TextPieces pieces = text::SplitIntoPieces(travel.Outgoing(), baiduLimit, kMeasure);
  std::size_t sentPieces = 0;
  for (const text::TextPiece& piece : pieces.pieces) {
    const std::size_t length = text::MeasureText(piece.text, kMeasure);
    cost.characters += length;
    bool cached = false;
    if (settings.translationCache) {
      cached =
          settings.translationCache
              ->Find(accounts::Service::kBaidu, services::Direction::ChineseToEnglish, piece.text)
              .has_value();
    }
    if (cached)
      cost.cachedCharacters += length;
    else
      ++sentPieces;
  }
  cost.paragraphs = ParagraphsOf(chapter);

  const std::size_t english = cost.characters * kEnglishPerChinese;
  cost.baiduCharacters = cost.characters - cost.cachedCharacters + 2 * english;
  cost.secondCharacters = cost.characters + 2 * english;
  // The English goes in pieces at paragraph breaks: never fewer than the Chinese made.
  const std::size_t englishPieces = std::max(pieces.pieces.size(), PiecesOf(english, baiduLimit));
  cost.baiduRequests = sentPieces + 2 * englishPieces;
  const auto interval = accounts::PaceIntervalOf(account.edition);
  cost.baiduTime = std::chrono::ceil<std::chrono::seconds>(interval * cost.baiduRequests);
  return cost;
}

}  // namespace sorvel::jobs

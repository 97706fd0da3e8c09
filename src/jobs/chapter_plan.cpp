#include "jobs/chapter_plan.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "accounts/baidu_edition.h"
#include "jobs/kept_travel.h"
#include "text/text_pieces.h"

namespace sorvel::jobs {
namespace {

constexpr auto kMeasure = text::PieceMeasure::kCharacters;

// The pieces a text of paragraphs of these lengths makes when packed as the legs pack it:
// whole paragraphs while they fit (with the line break between them), a longer one cut into
// pieces of the limit.
std::size_t PackedPieces(const std::vector<std::size_t>& paragraphs, std::size_t limit) {
  if (limit == 0)
    return paragraphs.empty() ? 0 : 1;
  std::size_t pieces = 0;
  std::size_t current = 0;  // the piece being filled; 0 when none
  for (const std::size_t length : paragraphs) {
    if (length > limit) {
      pieces += (current > 0 ? 1 : 0) + (length + limit - 1) / limit;
      current = 0;
    } else if (current > 0 && current + 2 + length <= limit) {
      current += 2 + length;
    } else {
      pieces += current > 0 ? 1 : 0;
      current = length;
    }
  }
  return pieces + (current > 0 ? 1 : 0);
}

// The lengths of the text's lines with text on them.
std::vector<std::size_t> ParagraphLengths(const std::string& text) {
  std::vector<std::size_t> lengths;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    const std::size_t length = text::MeasureText(line, kMeasure);
    if (line.find_first_not_of(" \t") != std::string_view::npos)
      lengths.push_back(length);
    start = end + 1;
  }
  return lengths;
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
  const std::vector<std::size_t> paragraphs = ParagraphLengths(chapter);
  cost.paragraphs = paragraphs.size();
  for (const std::size_t length : paragraphs)
    cost.characters += length;
  cost.cachedCharacters = std::min(cost.cachedCharacters, cost.characters);

  const std::size_t english = cost.characters * kEnglishPerChinese;
  cost.baiduCharacters = cost.characters - cost.cachedCharacters + 2 * english;
  cost.secondCharacters = cost.characters + 2 * english;
  // The English keeps the paragraphs, each about kEnglishPerChinese times as long, and is
  // packed the same way.
  std::vector<std::size_t> englishParagraphs = ParagraphLengths(travel.Outgoing());
  for (std::size_t& length : englishParagraphs)
    length *= kEnglishPerChinese;
  cost.baiduRequests = sentPieces + 2 * PackedPieces(englishParagraphs, baiduLimit);
  // The pacer's interval with its margin, the first request at once.
  const auto interval =
      accounts::PaceIntervalOf(account.edition) + accounts::PaceMarginOf(account.edition);
  cost.baiduTime = std::chrono::ceil<std::chrono::seconds>(
      interval * (cost.baiduRequests > 0 ? cost.baiduRequests - 1 : 0));
  return cost;
}

}  // namespace sorvel::jobs

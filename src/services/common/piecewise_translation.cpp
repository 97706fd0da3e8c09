#include "services/common/piecewise_translation.h"

#include <vector>

#include "services/common/leg_notices.h"

namespace sorvel::services {

std::string PieceProgressNotice(std::size_t piece, std::size_t count) {
  return WaitingNotice() + "\r\n" + "（第 " + std::to_string(piece) + "/" + std::to_string(count) +
         " 段）";
}

LegResult TranslateInPieces(const std::string& text, Direction direction, const PieceRules& rules,
                            const LegContext& context,
                            const std::function<LegResult(const std::string&)>& translatePiece) {
  const text::TextPieces split = text::SplitIntoPieces(text, rules.limit, rules.measure);
  if (split.pieces.size() == 1 && split.pieces[0].lead.empty() && split.tail.empty())
    return translatePiece(split.pieces[0].text);

  std::vector<std::string> translations;
  translations.reserve(split.pieces.size());
  for (std::size_t k = 0; k < split.pieces.size(); ++k) {
    if (context.stop.stop_requested())
      return LegResult::Stopped();
    context.Notify(PieceProgressNotice(k + 1, split.pieces.size()));
    LegResult piece = translatePiece(split.pieces[k].text);
    if (piece.status != LegResult::Status::kTranslated)
      return piece;
    if (!rules.wholeFailureText.empty() && piece.text == rules.wholeFailureText)
      return piece;
    translations.push_back(std::move(piece.text));
  }
  // Pieces cut inside a paragraph are joined like sentences of the target language.
  const char* joint = direction == Direction::ChineseToEnglish ? " " : "";
  return LegResult::Translated(text::JoinPieces(split, translations, joint));
}

}  // namespace sorvel::services

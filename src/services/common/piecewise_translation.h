#pragma once
// A leg's translation of a text that may be too long for one request: the text goes in pieces
// (see text_pieces.h), each piece is one translation tried on its own, and the translations
// are joined with the paragraph breaks where they were. While a text of several pieces is
// under way, the leg's box shows the waiting notice with the progress on a second line.

#include <cstddef>
#include <functional>
#include <string>

#include "accounts/service.h"
#include "services/common/direction.h"
#include "services/common/leg_context.h"
#include "services/common/leg_result.h"
#include "text/text_pieces.h"

namespace sorvel::services {

// "正在进行云修改，请稍等……" and, on a second line, "（第 piece/count 段）".
std::string PieceProgressNotice(std::size_t piece, std::size_t count);

struct PieceRules {
  accounts::Service service =
      accounts::Service::kBaidu;  // whose translations the cache keeps for the pieces
  std::size_t limit = 0;          // 0: the text goes whole
  text::PieceMeasure measure = text::PieceMeasure::kCharacters;
  // A piece translated to this text ends the whole translation with it (a leg's failure
  // text); empty when there is none.
  std::string wholeFailureText;
};

// Whether the settings' translation cache holds a translation of exactly `piece`.
bool CachedPiece(const LegContext& context, accounts::Service service, Direction direction,
                 const std::string& piece);

// Translates `text` with `translatePiece`, one call per piece, in order. A piece the settings'
// translation cache holds is taken from it and never sent; a piece the service translated is
// kept there. The result is fromCache when every piece came from the cache. A text within the
// limit is handed over exactly as it stands, with no notice. Pieces already translated are
// kept while a later piece is retried; a piece that fails or is stopped ends the whole
// translation with its result.
LegResult TranslateInPieces(const std::string& text, Direction direction, const PieceRules& rules,
                            const LegContext& context,
                            const std::function<LegResult(const std::string&)>& translatePiece);

}  // namespace sorvel::services

#pragma once
// Cutting a text that is too long for one request into pieces, and joining the pieces'
// translations back into one text with every paragraph break where it was.
//
// A cut goes at a paragraph break first, then after a sentence end (。！？；… and, in
// English, ". " "! " "? "), then after a comma or at a space, and only as a last resort
// between two characters; never inside a character (a UTF-8 sequence). The line breaks at a cut
// (with the white space around them) are kept as they stand and put back between the
// translations; a cut inside a paragraph is joined again with the target language's
// separator.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sorvel::text {

// How a service counts the length of a request's text.
enum class PieceMeasure {
  kUtf8Bytes,   // bytes of the text's UTF-8 form (Baidu's q)
  kCharacters,  // characters, one beyond the Basic Multilingual Plane counting one (Sogou)
};

struct TextPiece {
  std::string text;  // what one request carries
  // What stood before the piece in the text: its leading line breaks and white space, or
  // nothing when the piece continues the paragraph of the piece before.
  std::string lead;
  bool continuesParagraph = false;
};

struct TextPieces {
  std::vector<TextPiece> pieces;
  std::string tail;  // line breaks and white space after the last piece
};

// The length of a text as the measure counts it.
std::size_t MeasureText(std::string_view text, PieceMeasure measure);

// The text in pieces of at most `limit` each. A text within the limit (or a limit of 0) gives
// one piece: the whole text as it stands, with no lead and no tail. A text of nothing but
// white space gives no piece and the text as its tail.
TextPieces SplitIntoPieces(std::string_view text, std::size_t limit, PieceMeasure measure);

// The pieces' translations (one for each piece, in order) joined: each piece's lead as it
// stood, or `paragraphJoint` where a cut fell inside a paragraph (" " for English, nothing
// for Chinese), and the tail at the end.
std::string JoinPieces(const TextPieces& pieces, const std::vector<std::string>& translations,
                       std::string_view paragraphJoint);

}  // namespace sorvel::text

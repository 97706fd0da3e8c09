#include "text/text_pieces.h"

#include <algorithm>

#include "text/encoding.h"

namespace sorvel::text {
namespace {

// The ways of cutting a stretch that is too long, from the most to the least natural.
enum class CutLevel { kSentence, kClause, kCharacter };

struct PunctuationMarks {
  std::vector<std::string> sentenceEnds;  // full-width sentence ends
  std::vector<std::string> closers;       // closing quotes and brackets that end with a sentence
  std::vector<std::string> commas;        // full-width commas
  std::string fullWidthSpace;
};

const PunctuationMarks& Marks() {
  static const PunctuationMarks marks{
      {"。", "！", "？", "；", "…", "．"},
      {"”", "’", "）", "」", "』", "】", "》", "〉"},
      {"，", "、"},
      "\u3000",
  };
  return marks;
}

bool IsOneOf(std::string_view character, const std::vector<std::string>& set) {
  return std::find(set.begin(), set.end(), character) != set.end();
}

// Length in bytes of the (UTF-8) character at `i`: a cut never falls inside one.
std::size_t CharLength(std::string_view text, std::size_t i) {
  return text::DecodeUtf8At(text, i).length;
}

std::string_view CharAt(std::string_view text, std::size_t i) {
  return text.substr(i, CharLength(text, i));
}

// A character beyond the Basic Multilingual Plane (four bytes) is one character too.
std::size_t CharCost(std::string_view character, PieceMeasure measure) {
  return measure == PieceMeasure::kCharacters ? 1 : character.size();
}

// Spaces and tabs, ASCII or full-width: white space within a line.
bool IsInlineSpace(std::string_view character) {
  return character == " " || character == "\t" || character == Marks().fullWidthSpace;
}

bool IsSpace(std::string_view character) {
  return IsInlineSpace(character) || character == "\r" || character == "\n";
}

// The end of the run of white space that starts at `i` (only inline white space when asked).
std::size_t SkipSpace(std::string_view text, std::size_t i, bool inlineOnly) {
  while (i < text.size()) {
    const std::string_view c = CharAt(text, i);
    if (inlineOnly ? !IsInlineSpace(c) : !IsSpace(c))
      break;
    i += c.size();
  }
  return i;
}

bool HasLineBreak(std::string_view run) {
  return run.find_first_of("\r\n") != std::string_view::npos;
}

bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiSentenceEnd(std::string_view c) {
  return c == "." || c == "!" || c == "?";
}

bool IsAsciiCloser(std::string_view c) {
  return c == "\"" || c == "'" || c == ")" || c == "]";
}

struct Unit {
  std::string_view text;
  std::string_view spaceAfter;  // white space dropped at the cut after the unit
};

// Where a sentence or clause may end: the end of the cut after the character at `i`, or npos.
std::size_t CutAfter(std::string_view text, std::size_t i, CutLevel level) {
  const std::string_view c = CharAt(text, i);
  std::size_t end = i + c.size();
  if (level == CutLevel::kClause)
    return c == "," || IsOneOf(c, Marks().commas) ? end : std::string_view::npos;

  const bool fullWidth = IsOneOf(c, Marks().sentenceEnds);
  if (!fullWidth && !IsAsciiSentenceEnd(c))
    return std::string_view::npos;
  // "……", "？！", "。”" and "." followed by a closing quote end one sentence together.
  while (end < text.size()) {
    const std::string_view next = CharAt(text, end);
    if (!IsOneOf(next, Marks().sentenceEnds) && !IsOneOf(next, Marks().closers) &&
        !IsAsciiSentenceEnd(next) && !IsAsciiCloser(next)) {
      break;
    }
    end += next.size();
  }
  // In English a full stop is a sentence end only before a space: "3.14", "e.g.," are none.
  if (!fullWidth && (end == text.size() || !IsInlineSpace(CharAt(text, end))))
    return std::string_view::npos;
  return end;
}

// The stretch cut into sentences or clauses; the white space at each cut is set apart.
std::vector<Unit> CutIntoUnits(std::string_view text, CutLevel level) {
  std::vector<Unit> units;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::string_view c = CharAt(text, i);
    std::size_t unitEnd = std::string_view::npos;
    if (level == CutLevel::kClause && IsInlineSpace(c)) {
      unitEnd = i;  // at a space: the space itself is dropped
    } else {
      const std::size_t end = CutAfter(text, i, level);
      if (end != std::string_view::npos)
        unitEnd = end;
    }
    if (unitEnd == std::string_view::npos) {
      i += c.size();
      continue;
    }
    const std::size_t spaceEnd = SkipSpace(text, unitEnd, true);
    if (spaceEnd == text.size()) {
      break;  // nothing after this cut: the rest is the last unit
    }
    if (unitEnd > start)
      units.push_back(
          {text.substr(start, unitEnd - start), text.substr(unitEnd, spaceEnd - unitEnd)});
    start = spaceEnd;
    i = std::max(spaceEnd, i + c.size());
  }
  if (start < text.size())
    units.push_back({text.substr(start), {}});
  return units;
}

class Splitter {
 public:
  Splitter(std::size_t limit, PieceMeasure measure) : limit_(limit), measure_(measure) {}

  // Cuts a stretch with no paragraph break into chunks within the limit.
  void CutParagraph(std::string_view text, CutLevel level, std::vector<std::string>& out) const {
    if (MeasureText(text, measure_) <= limit_) {
      out.emplace_back(text);
      return;
    }
    if (level == CutLevel::kCharacter) {
      CutAtCharacters(text, out);
      return;
    }
    const CutLevel finer = level == CutLevel::kSentence ? CutLevel::kClause : CutLevel::kCharacter;
    std::string current;
    std::size_t currentCost = 0;
    std::string_view spaceBefore;
    for (const Unit& unit : CutIntoUnits(text, level)) {
      const std::size_t cost = MeasureText(unit.text, measure_);
      const std::size_t spaceCost = MeasureText(spaceBefore, measure_);
      if (cost > limit_) {
        if (!current.empty())
          out.push_back(std::move(current));
        current.clear();
        CutParagraph(unit.text, finer, out);
      } else if (!current.empty() && currentCost + spaceCost + cost <= limit_) {
        current.append(spaceBefore).append(unit.text);
        currentCost += spaceCost + cost;
      } else {
        if (!current.empty())
          out.push_back(std::move(current));
        current.assign(unit.text);
        currentCost = cost;
      }
      spaceBefore = unit.spaceAfter;
    }
    if (!current.empty())
      out.push_back(std::move(current));
  }

 private:
  // The last resort: as many whole characters as fit, at least one. A run of ASCII letters
  // and digits (a word, a number, a kept item's stand-in) goes whole into the next piece
  // unless it alone fills a piece.
  void CutAtCharacters(std::string_view text, std::vector<std::string>& out) const {
    std::size_t start = 0;
    std::size_t cost = 0;
    std::size_t i = 0;
    while (i < text.size()) {
      const std::string_view c = CharAt(text, i);
      const std::size_t charCost = CharCost(c, measure_);
      if (i > start && cost + charCost > limit_) {
        std::size_t cut = i;
        while (cut > start && IsAsciiAlnum(text[cut - 1]) && IsAsciiAlnum(text[cut]))
          --cut;
        if (cut == start)
          cut = i;
        out.emplace_back(text.substr(start, cut - start));
        cost = MeasureText(text.substr(cut, i - cut), measure_);
        start = cut;
      }
      cost += charCost;
      i += c.size();
    }
    if (start < text.size())
      out.emplace_back(text.substr(start));
  }

  std::size_t limit_;
  PieceMeasure measure_;
};

}  // namespace

std::size_t MeasureText(std::string_view text, PieceMeasure measure) {
  std::size_t total = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::string_view c = CharAt(text, i);
    total += CharCost(c, measure);
    i += c.size();
  }
  return total;
}

TextPieces SplitIntoPieces(std::string_view text, std::size_t limit, PieceMeasure measure) {
  TextPieces result;
  if (limit == 0 || MeasureText(text, measure) <= limit) {
    result.pieces.push_back({std::string(text), {}, false});
    return result;
  }

  const Splitter splitter(limit, measure);
  TextPiece current;
  std::size_t currentCost = 0;
  bool open = false;
  auto close = [&] {
    if (open)
      result.pieces.push_back(std::move(current));
    current = {};
    open = false;
  };

  // Paragraphs are the stretches between runs of white space that hold a line break; such a
  // run stays as it is, in a piece or between two.
  std::size_t leadStart = 0;
  std::size_t i = SkipSpace(text, 0, false);
  while (i < text.size()) {
    const std::string_view lead = text.substr(leadStart, i - leadStart);
    const std::size_t contentStart = i;
    std::size_t contentEnd = i;
    while (i < text.size()) {
      const std::string_view c = CharAt(text, i);
      if (IsSpace(c)) {
        const std::size_t runEnd = SkipSpace(text, i, false);
        if (runEnd == text.size() || HasLineBreak(text.substr(i, runEnd - i)))
          break;
        i = runEnd;
        continue;
      }
      i += c.size();
      contentEnd = i;
    }
    const std::string_view content = text.substr(contentStart, contentEnd - contentStart);
    leadStart = contentEnd;
    i = SkipSpace(text, contentEnd, false);

    const std::size_t cost = MeasureText(content, measure);
    const std::size_t leadCost = MeasureText(lead, measure);
    if (cost > limit) {
      close();
      std::vector<std::string> chunks;
      splitter.CutParagraph(content, CutLevel::kSentence, chunks);
      for (std::size_t k = 0; k < chunks.size(); ++k) {
        result.pieces.push_back(
            {std::move(chunks[k]), k == 0 ? std::string(lead) : std::string(), k > 0});
      }
    } else if (open && currentCost + leadCost + cost <= limit) {
      current.text.append(lead).append(content);
      currentCost += leadCost + cost;
    } else {
      close();
      current = {std::string(content), std::string(lead), false};
      currentCost = cost;
      open = true;
    }
  }
  close();
  result.tail.assign(text.substr(leadStart));
  return result;
}

std::string JoinPieces(const TextPieces& pieces, const std::vector<std::string>& translations,
                       std::string_view paragraphJoint) {
  std::string joined;
  for (std::size_t k = 0; k < pieces.pieces.size() && k < translations.size(); ++k) {
    const TextPiece& piece = pieces.pieces[k];
    if (piece.continuesParagraph)
      joined.append(paragraphJoint);
    else
      joined.append(piece.lead);
    joined.append(translations[k]);
  }
  joined.append(pieces.tail);
  return joined;
}

}  // namespace sorvel::text

/*
 * Turns word/document.xml into the paragraphs to reword, each split into pieces: plain runs in the
 * paragraph's main formatting, and kept items that must survive untouched, such as runs in other
 * formatting, notes, pictures, complex fields, hyperlinks and math. ReadWordBody walks the
 * paragraphs directly under w:body, resolves heading levels through StyleTable, and skips
 * headings, the references section, contents entries, captions and paragraphs without Chinese. It
 * counts paragraphs already holding revisions and hands the remaining splittable ones to the
 * callback. ReadPieces collects candidates, then picks the main formatting and marks the others
 * kept; NoteNumbers lives for the whole walk.
 */
#include "documents/word_body.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>

#include "documents/paragraph_text.h"

namespace sorvel::documents {
namespace {

// How the paragraph shows kept items that have no text of their own.
constexpr std::string_view kFieldLabel = "[域]";
constexpr std::string_view kMathLabel = "[公式]";
constexpr std::string_view kPictureLabel = "[图]";
constexpr std::string_view kObjectLabel = "[对象]";
constexpr std::string_view kTabLabel = "[Tab]";
constexpr std::string_view kBreakLabel = "[换行]";

// Compares the qualified name as written, prefix included.
bool Named(pugi::xml_node node, const char* name) {
  return std::strcmp(node.name(), name) == 0;
}

// ASCII only; Chinese bytes pass through unchanged, so Chinese names compare exactly.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string_view Trim(std::string_view text) {
  // ASCII whitespace only; an ideographic space is kept.
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && space(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && space(text.back()))
    text.remove_suffix(1);
  return text;
}

// The visible text under a node: w:t and m:t, never deleted text.
void AppendVisibleText(pugi::xml_node node, std::string& out) {
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element)
      continue;
    // Deleted text (w:delText) and field instructions (text under w:instrText) are never matched,
    // so neither appears.
    if (Named(child, "w:t") || Named(child, "m:t")) {
      out += child.text().get();
    } else {
      AppendVisibleText(child, out);
    }
  }
}

// The visible text on one line, as valid UTF-8.
std::string VisibleText(pugi::xml_node node) {
  std::string text;
  AppendVisibleText(node, text);
  return OneLineText(text);
}

bool HasRevision(pugi::xml_node node) {
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element)
      continue;
    // Any descendant revision mark counts, whether on text, formatting, or section and table
    // properties.
    if (Named(child, "w:ins") || Named(child, "w:del") || Named(child, "w:moveFrom") ||
        Named(child, "w:moveTo") || Named(child, "w:rPrChange") || Named(child, "w:pPrChange") ||
        Named(child, "w:sectPrChange") || Named(child, "w:tblPrChange")) {
      return true;
    }
    if (HasRevision(child))
      return true;
  }
  return false;
}

// Whether a field under `node` starts with `code` (TOC, SEQ, ...).
bool HasField(pugi::xml_node node, std::string_view code) {
  // Case-insensitive and whole-word: an instruction "toc \o 1-3" with spaces around it matches
  // TOC, while "TOCX" does not.
  const auto starts = [code](std::string_view instruction) {
    instruction = Trim(instruction);
    return instruction.size() >= code.size() &&
           Lower(instruction.substr(0, code.size())) == Lower(code) &&
           (instruction.size() == code.size() || instruction[code.size()] == ' ');
  };
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element)
      continue;
    // Each w:instrText is tested alone, so a code split across two of them matches only if one
    // piece starts with it.
    if (Named(child, "w:instrText") && starts(child.text().get()))
      return true;
    if (Named(child, "w:fldSimple") && starts(child.attribute("w:instr").value()))
      return true;
    if (HasField(child, code))
      return true;
  }
  return false;
}

struct Style {
  std::string name;  // lower case
  std::string basedOn;
  std::optional<int> outline;
};

class StyleTable {
 public:
  // Only paragraph styles are kept, keyed by w:styleId; a w:outlineLvl without w:val reads as 9,
  // which means body text.
  explicit StyleTable(const pugi::xml_document& styles) {
    for (pugi::xml_node style : styles.child("w:styles").children("w:style")) {
      if (std::strcmp(style.attribute("w:type").value(), "paragraph") != 0)
        continue;
      Style entry;
      entry.name = Lower(style.child("w:name").attribute("w:val").value());
      entry.basedOn = style.child("w:basedOn").attribute("w:val").value();
      pugi::xml_node outline = style.child("w:pPr").child("w:outlineLvl");
      if (outline)
        entry.outline = outline.attribute("w:val").as_int(9);
      styles_[style.attribute("w:styleId").value()] = std::move(entry);
    }
  }

  // The heading level (0 the highest) a style gives, nullopt for body text.
  std::optional<int> HeadingLevel(const std::string& id) const {
    std::string at = id;
    // Follows w:basedOn up to 16 styles, so a loop in the chain ends. A style's outline level
    // decides before its name, and 9 there makes it body text even if it is named "heading 1". An
    // id that resolves to nothing falls back to its own name: "Heading2" lowercases to "heading2",
    // which gives level 1.
    for (int depth = 0; depth < 16 && !at.empty(); ++depth) {
      const auto found = styles_.find(at);
      if (found == styles_.end())
        break;
      if (found->second.outline)
        return Level(*found->second.outline);
      if (const std::optional<int> named = LevelFromName(found->second.name))
        return named;
      at = found->second.basedOn;
    }
    return LevelFromName(Lower(id));
  }

  // A style id missing from the table stands as its own lowercased name.
  std::string Name(const std::string& id) const {
    const auto found = styles_.find(id);
    return found == styles_.end() ? Lower(id) : found->second.name;
  }

  // Outline levels 0 to 8 are headings; anything else, 9 included, is body text.
  static std::optional<int> Level(int outline) {
    if (outline < 0 || outline > 8)
      return std::nullopt;
    return outline;
  }

 private:
  static std::optional<int> LevelFromName(std::string_view name) {
    // The digit must be the only character after the prefix: "heading 3" and "标题 3" give 2, while
    // "heading 10" gives nothing.
    for (std::string_view prefix : {"heading ", "heading", "标题 "}) {
      if (name.size() == prefix.size() + 1 && name.starts_with(prefix) && name.back() >= '1' &&
          name.back() <= '9') {
        return name.back() - '1';
      }
    }
    if (name == "title" || name == "subtitle" || name == "标题")
      return 0;
    return std::nullopt;
  }

  std::map<std::string, Style, std::less<>> styles_;
};

// Strips leading digits, dots and spaces, then one "、": "7. References" and "2、参考文献" both match.
bool IsReferencesHeading(std::string_view text) {
  text = Trim(text);
  // A number typed before the name ("7 参考文献", "7. References").
  while (!text.empty() && ((text.front() >= '0' && text.front() <= '9') || text.front() == '.' ||
                           text.front() == ' ')) {
    text.remove_prefix(1);
  }
  if (text.starts_with("、"))
    text.remove_prefix(std::strlen("、"));
  text = Trim(text);
  const std::string lower = Lower(text);
  return lower == "参考文献" || lower == "references" || lower == "bibliography";
}

// The run's formatting as a comparable key: its properties without those that do not show
// (language, proofing marks, the font hint).
std::string FormattingKey(pugi::xml_node properties) {
  std::string key;
  for (pugi::xml_node child : properties.children()) {
    if (child.type() != pugi::node_element)
      continue;
    if (Named(child, "w:lang") || Named(child, "w:noProof") || Named(child, "w:webHidden") ||
        Named(child, "w:rPrChange")) {
      continue;
    }
    key += child.name();
    for (pugi::xml_attribute attribute : child.attributes()) {
      if (std::strcmp(attribute.name(), "w:hint") == 0)
        continue;
      key += ' ';
      key += attribute.name();
      key += '=';
      key += attribute.value();
    }
    key += ';';
  }
  return key;
}

bool IsBlank(std::string_view text) {
  return Trim(text).empty();
}

// Counters over the whole body, for the labels of notes.
struct NoteNumbers {
  int footnotes = 0;
  int endnotes = 0;
};

// A run that is not plain text: its text as the paragraph shows it. nullopt for a plain run.
std::optional<std::string> SpecialRunText(pugi::xml_node run, NoteNumbers& notes) {
  std::string text;
  bool special = false;
  for (pugi::xml_node child : run.children()) {
    if (child.type() != pugi::node_element)
      continue;
    if (Named(child, "w:rPr") || Named(child, "w:lastRenderedPageBreak"))
      continue;
    if (Named(child, "w:t")) {
      text += OneLineText(child.text().get());
      continue;
    }
    special = true;
    if (Named(child, "w:footnoteReference")) {
      text += "[注" + std::to_string(++notes.footnotes) + "]";
    } else if (Named(child, "w:endnoteReference")) {
      text += "[尾注" + std::to_string(++notes.endnotes) + "]";
    } else if (Named(child, "w:drawing") || Named(child, "w:pict")) {
      text += kPictureLabel;
    } else if (Named(child, "w:tab") || Named(child, "w:ptab")) {
      text += kTabLabel;
    } else if (Named(child, "w:br") || Named(child, "w:cr")) {
      text += kBreakLabel;
    } else if (Named(child, "w:noBreakHyphen")) {
      text += "-";
    } else if (Named(child, "w:softHyphen")) {
    } else {
      text += kObjectLabel;
    }
  }
  if (!special)
    return std::nullopt;
  if (text.empty())
    text = kObjectLabel;
  return text;
}

// A run's part in a complex field: +1 for a begin, -1 for an end, and whether it separates
// the instruction from the result.
struct FieldMarks {
  int depthChange = 0;
  bool separate = false;
};

// A run may hold several w:fldChar; a begin and an end in one run cancel out.
FieldMarks ReadFieldMarks(pugi::xml_node run) {
  FieldMarks marks;
  for (pugi::xml_node mark : run.children("w:fldChar")) {
    const std::string_view type = mark.attribute("w:fldCharType").value();
    if (type == "begin")
      ++marks.depthChange;
    if (type == "end")
      --marks.depthChange;
    if (type == "separate")
      marks.separate = true;
  }
  return marks;
}

// Elements that travel whole as one kept item.
bool IsWholeItem(pugi::xml_node node) {
  return Named(node, "w:hyperlink") || Named(node, "w:fldSimple") || Named(node, "m:oMath") ||
         Named(node, "m:oMathPara") || Named(node, "w:sdt") || Named(node, "w:smartTag") ||
         Named(node, "w:customXml") || Named(node, "w:dir") || Named(node, "w:bdo") ||
         Named(node, "w:object");
}

std::string WholeItemText(pugi::xml_node node) {
  std::string text = VisibleText(node);
  if (!IsBlank(text))
    return text;
  if (Named(node, "m:oMath") || Named(node, "m:oMathPara"))
    return std::string(kMathLabel);
  if (Named(node, "w:fldSimple"))
    return std::string(kFieldLabel);
  return std::string(kObjectLabel);
}

struct Candidate {
  BodyPiece piece;
  std::string key;    // the formatting of a text run
  bool text = false;  // a run of text, plain or formatted
};

// The pieces of a paragraph; nullopt when it cannot be taken apart safely (a field that
// starts or ends outside it).
std::optional<BodyParagraph> ReadPieces(pugi::xml_node paragraph, NoteNumbers& notes) {
  // Candidates come from one pass over the direct children; while fieldDepth is above zero every
  // child, run or not, joins the open field item.
  std::vector<Candidate> candidates;
  int fieldDepth = 0;
  bool fieldResult = false;
  Candidate field;
  for (pugi::xml_node child : paragraph.children()) {
    if (child.type() != pugi::node_element || Named(child, "w:pPr"))
      continue;
    if (fieldDepth > 0) {
      // Inside a complex field: everything up to its end is one item.
      field.piece.last = child;
      if (Named(child, "w:r")) {
        const FieldMarks marks = ReadFieldMarks(child);
        // Only the outermost field's result counts as text, checked before this run's marks apply:
        // the separate run adds nothing, nested fields' text is skipped, and the end run adds
        // whatever it shows.
        if (fieldDepth == 1 && fieldResult)
          field.piece.text += VisibleText(child);
        if (marks.separate && fieldDepth == 1)
          fieldResult = true;
        fieldDepth += marks.depthChange;
        if (child.child("w:footnoteReference") || child.child("w:endnoteReference")) {
          // Called only for its effect on the counters, so notes inside a field still advance the
          // numbering.
          SpecialRunText(child, notes);
        }
      } else {
        if (fieldDepth == 1 && fieldResult)
          field.piece.text += VisibleText(child);
      }
      if (fieldDepth == 0) {
        if (IsBlank(field.piece.text))
          field.piece.text = kFieldLabel;
        candidates.push_back(std::move(field));
        field = Candidate{};
      }
      continue;
    }
    if (Named(child, "w:r")) {
      const FieldMarks marks = ReadFieldMarks(child);
      // A stray end or separate means the field started in an earlier paragraph.
      if (marks.depthChange < 0 || marks.separate)
        return std::nullopt;
      if (marks.depthChange > 0) {
        field = Candidate{};
        field.piece = {true, child, child, {}};
        // A run that begins two nested fields opens at depth 2.
        fieldDepth = marks.depthChange;
        fieldResult = false;
        continue;
      }
      if (std::optional<std::string> special = SpecialRunText(child, notes)) {
        candidates.push_back({{true, child, child, std::move(*special)}, {}, false});
        continue;
      }
      Candidate run{{false, child, child, VisibleText(child)}, {}, true};
      run.key = FormattingKey(child.child("w:rPr"));
      candidates.push_back(std::move(run));
    } else if (IsWholeItem(child)) {
      candidates.push_back({{true, child, child, WholeItemText(child)}, {}, false});
    }
    // Anything else (bookmarks, proofing marks, comment ranges) stays where it is, between
    // the pieces.
  }
  // A field still open here ends in a later paragraph, so this one is refused.
  if (fieldDepth != 0)
    return std::nullopt;

  // The main text's formatting: the one most of the text runs' characters have.
  std::map<std::string, std::size_t> sizes;
  for (const Candidate& candidate : candidates) {
    if (candidate.text && !IsBlank(candidate.piece.text)) {
      sizes[candidate.key] += candidate.piece.text.size();
    }
  }
  std::string mainKey;
  std::size_t mainSize = 0;
  for (const auto& [key, size] : sizes) {
    if (size > mainSize) {
      mainKey = key;
      mainSize = size;
    }
  }

  BodyParagraph result;
  result.paragraph = paragraph;
  std::string previousKey;
  for (Candidate& candidate : candidates) {
    // Blank runs in another formatting stay plain, so spaces never become items.
    const bool formatted =
        candidate.text && candidate.key != mainKey && !IsBlank(candidate.piece.text);
    if (formatted) {
      candidate.piece.kept = true;
      // Neighbouring runs of the same other formatting are one item ("深度" + "学习").
      if (!result.pieces.empty() && result.pieces.back().kept && previousKey == candidate.key) {
        result.pieces.back().last = candidate.piece.last;
        result.pieces.back().text += candidate.piece.text;
        continue;
      }
    } else if (candidate.text && !result.mainProperties && candidate.key == mainKey) {
      result.mainProperties = candidate.piece.first.child("w:rPr");
    }
    // Reset for anything not formatted, so two bold runs with a plain or special piece between
    // them stay separate items.
    previousKey = formatted ? candidate.key : std::string();
    result.pieces.push_back(std::move(candidate.piece));
  }
  return result;
}

}  // namespace

WordBody ReadWordBody(const pugi::xml_document& document, const pugi::xml_document& styles) {
  WordBody body;
  // Collects every paragraph to reword and keeps the count of paragraphs skipped for existing
  // revisions.
  body.revised = ReadWordBody(document, styles, [&body](BodyParagraph&& paragraph) {
    body.reworded.push_back(std::move(paragraph));
  });
  return body;
}

std::size_t ReadWordBody(const pugi::xml_document& document, const pugi::xml_document& styles,
                         const std::function<void(BodyParagraph&&)>& reworded) {
  const StyleTable table(styles);
  std::size_t revised = 0;
  NoteNumbers notes;
  // The level of the references heading whose section the walk is in, -1 outside one.
  int referencesLevel = -1;
  pugi::xml_node root = document.child("w:document").child("w:body");
  for (pugi::xml_node paragraph : root.children("w:p")) {
    const std::string text = VisibleText(paragraph);
    pugi::xml_node properties = paragraph.child("w:pPr");
    const std::string styleId = properties.child("w:pStyle").attribute("w:val").value();
    std::optional<int> heading = table.HeadingLevel(styleId);
    // The paragraph's own outline level overrides its style's.
    if (pugi::xml_node outline = properties.child("w:outlineLvl")) {
      heading = StyleTable::Level(outline.attribute("w:val").as_int(9));
    }
    if (heading) {
      // A heading at the references heading's level or higher ends the section: after a level-0
      // "参考文献", level-1 headings stay inside it.
      if (referencesLevel >= 0 && *heading <= referencesLevel)
        referencesLevel = -1;
      if (IsReferencesHeading(text))
        referencesLevel = *heading;
    }
    // The note labels count every reference in the body, reworded or not.
    std::optional<BodyParagraph> pieces = ReadPieces(paragraph, notes);
    // Headings themselves are never reworded, and neither is anything inside the references
    // section.
    if (heading || referencesLevel >= 0 || !HasChineseText(text))
      continue;
    const std::string styleName = table.Name(styleId);
    // Style names are compared lowercased; a TOC or SEQ field anywhere in the paragraph also
    // excludes it.
    if (styleName.starts_with("toc") || styleName.starts_with("contents") ||
        styleName.starts_with("目录") || styleName == "caption" || styleName == "题注" ||
        HasField(paragraph, "TOC") || HasField(paragraph, "SEQ")) {
      continue;
    }
    // Existing revisions are counted and left alone rather than nested in new ones.
    if (HasRevision(paragraph)) {
      ++revised;
      continue;
    }
    // Paragraphs whose fields cross their bounds are skipped without being counted.
    if (!pieces)
      continue;
    reworded(std::move(*pieces));
  }
  return revised;
}

}  // namespace sorvel::documents

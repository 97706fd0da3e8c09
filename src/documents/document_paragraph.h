#pragma once
// A paragraph to reword as the rest of the program sees it, and its new text as it comes
// back.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/kept_items.h"

namespace sorvel::documents {

// One line of text with the paragraph's kept items in it: footnote and endnote references,
// fields, formulas, pictures and runs in another formatting, each at its place and shown as
// its own text or as a label ("[注1]", "[公式]", "[图]"). `kept` marks them, in order.
struct DocumentParagraph {
  std::string text;
  std::vector<text::KeptSpan> kept;
};

// A paragraph's new text. `kept` marks where its kept items are, in the paragraph's order,
// each span holding exactly the item's text. `share` is how much of the new text is still
// the old one (0 to 1), when known.
struct ParagraphRewrite {
  std::string text;
  std::vector<text::KeptSpan> kept;
  std::optional<double> share;
};

// The kept items of `paragraph` found in `newText`, each after the one before; nullopt when
// one is missing or out of order.
std::optional<std::vector<text::KeptSpan>> LocateKeptItems(std::string_view newText,
                                                           const DocumentParagraph& paragraph);

// Whether `rewrite` carries every kept item of `paragraph` once, in order.
bool KeepsEveryItem(const ParagraphRewrite& rewrite, const DocumentParagraph& paragraph);

// The notice for paragraphs left alone because they hold tracked changes; empty for none.
std::string RevisedParagraphsNotice(std::size_t count);

}  // namespace sorvel::documents

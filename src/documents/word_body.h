#pragma once
// How the body of word/document.xml is read: which paragraphs are reworded, and inside each
// the runs of plain text and the kept items between them. Reading and writing both walk the
// body with this, so a paragraph's pieces on writing are the ones shown on reading.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace sorvel::documents {

// One piece of a reworded paragraph, in document order: a run of the paragraph's main text
// (first == last, a w:r), or a kept item spanning the siblings first..last, left untouched.
struct BodyPiece {
  bool kept = false;
  pugi::xml_node first;
  pugi::xml_node last;
  std::string text;  // a plain run's text, or the kept item as the paragraph shows it
};

struct BodyParagraph {
  pugi::xml_node paragraph;
  std::vector<BodyPiece> pieces;
  pugi::xml_node mainProperties;  // the w:rPr of the main text, empty when it has none
};

struct WordBody {
  std::vector<BodyParagraph> reworded;
  // Body paragraphs with Chinese text left alone because they hold tracked changes.
  std::size_t revised = 0;
};

// `styles` is word/styles.xml (empty when the package has none).
WordBody ReadWordBody(const pugi::xml_document& document, const pugi::xml_document& styles);

// The same walk handing each reworded paragraph to `reworded` as it is read, so that a reader
// that needs only their text never holds them all; returns the revised paragraphs' count.
std::size_t ReadWordBody(const pugi::xml_document& document, const pugi::xml_document& styles,
                         const std::function<void(BodyParagraph&&)>& reworded);

}  // namespace sorvel::documents

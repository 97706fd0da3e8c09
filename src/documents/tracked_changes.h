#pragma once
// A paragraph's new text written into word/document.xml as Word's own tracked change: the old
// text runs between the kept items wrapped in w:del, the new text after them in w:ins, the
// kept items untouched. Rejecting every change gives the old paragraph back, accepting them
// the new one.

#include <string>

#include <pugixml.hpp>

#include "documents/document_paragraph.h"
#include "documents/word_body.h"

namespace sorvel::documents {

// The author, the date and the next free w:id of the changes and comments written.
struct RevisionStamp {
  std::string author = "Sorvel";
  std::string date;  // ISO 8601, UTC
  long long nextId = 1;
};

// The next w:id above every one the document uses.
long long NextFreeId(const pugi::xml_document& document);

// Writes `rewrite` (which carries every kept item of `paragraph`) into `body`; false when the
// text did not change.
bool WriteTrackedChange(const BodyParagraph& body, const DocumentParagraph& paragraph,
                        const ParagraphRewrite& rewrite, RevisionStamp& stamp);

// Marks the whole paragraph as the range of comment `id`, with its reference at the end.
void AnchorComment(pugi::xml_node paragraph, long long id);

}  // namespace sorvel::documents

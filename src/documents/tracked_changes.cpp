/*
 * Writes a paragraph's new text as a tracked revision over the pieces of a BodyParagraph: non-kept
 * pieces are grouped into stretches between kept items, each stretch is compared with the matching
 * slice of the new text, and a changed stretch has its runs wrapped in w:del and one new w:ins
 * placed where the stretch was. A shared RevisionStamp hands out ids; NextFreeId gives a starting
 * value above every id the document already holds.
 */
#include "documents/tracked_changes.h"

#include "documents/paragraph_text.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace sorvel::documents {
namespace {

// Each call consumes one id, so every w:del and w:ins written gets its own.
void Stamp(pugi::xml_node change, RevisionStamp& stamp) {
  change.append_attribute("w:id") = stamp.nextId++;
  change.append_attribute("w:author") = stamp.author.c_str();
  change.append_attribute("w:date") = stamp.date.c_str();
}

// Moves a text run into a deletion; its w:t become w:delText.
void Delete(pugi::xml_node run, RevisionStamp& stamp) {
  pugi::xml_node parent = run.parent();
  pugi::xml_node deletion = parent.insert_child_before("w:del", run);
  Stamp(deletion, stamp);
  deletion.append_move(run);
  // w:t becomes w:delText so the deleted text still shows; tabs, breaks and other children stay as
  // they are.
  for (pugi::xml_node text : run.children("w:t"))
    text.set_name("w:delText");
}

pugi::xml_node NewInsertion(pugi::xml_node parent, RevisionStamp& stamp, pugi::xml_node properties,
                            std::string_view text) {
  // Appended at the paragraph's end; WriteTrackedChange moves it into place when it has an anchor.
  pugi::xml_node insertion = parent.append_child("w:ins");
  Stamp(insertion, stamp);
  pugi::xml_node run = insertion.append_child("w:r");
  if (properties)
    run.append_copy(properties);
  pugi::xml_node t = run.append_child("w:t");
  t.append_attribute("xml:space") = "preserve";
  t.text().set(OneLineText(text).c_str());
  return insertion;
}

}  // namespace

// Any attribute named w:id anywhere counts; strtoll takes the leading digits, so "12a" counts as
// 12 and a value without digits is ignored. With ids 3 and 7 the result is 8, with none it is 1.
long long NextFreeId(const pugi::xml_document& document) {
  long long highest = 0;
  struct Walker : pugi::xml_tree_walker {
    long long* highest;
    bool for_each(pugi::xml_node& node) override {
      if (pugi::xml_attribute id = node.attribute("w:id")) {
        char* end = nullptr;
        const long long value = std::strtoll(id.value(), &end, 10);
        if (end != id.value() && value > *highest)
          *highest = value;
      }
      return true;
    }
  } walker;
  walker.highest = &highest;
  const_cast<pugi::xml_document&>(document).traverse(walker);
  return highest + 1;
}

bool WriteTrackedChange(const BodyParagraph& body, const DocumentParagraph& paragraph,
                        const ParagraphRewrite& rewrite, RevisionStamp& stamp) {
  // The old runs between the kept items, stretch by stretch, and the items themselves.
  const std::size_t itemCount = paragraph.kept.size();
  // Pieces A, K1, B, C, K2 give stretches [A], [B, C] and [] around the two kept items.
  std::vector<std::vector<const BodyPiece*>> oldStretches(itemCount + 1);
  std::vector<const BodyPiece*> items;
  for (const BodyPiece& piece : body.pieces) {
    if (piece.kept) {
      items.push_back(&piece);
    } else {
      oldStretches[items.size()].push_back(&piece);
    }
  }
  if (items.size() != itemCount)
    return false;

  bool changed = false;
  std::size_t from = 0;
  for (std::size_t stretch = 0; stretch <= itemCount; ++stretch) {
    // Each kept item's begin and end are offsets into the new text: with "abXcd" and one item at
    // [2, 3), stretch 0 is "ab" and stretch 1 is "cd".
    const std::size_t to = stretch < itemCount ? rewrite.kept[stretch].begin : rewrite.text.size();
    const std::string_view newText = std::string_view(rewrite.text).substr(from, to - from);
    if (stretch < itemCount)
      from = rewrite.kept[stretch].end;
    std::string oldText;
    for (const BodyPiece* piece : oldStretches[stretch])
      oldText += piece->text;
    if (oldText == newText)
      continue;
    changed = true;

    // Where the new text goes: after the stretch's last run, else before the next item, else
    // after the one before.
    pugi::xml_node after;
    pugi::xml_node before;
    if (!oldStretches[stretch].empty()) {
      after = oldStretches[stretch].back()->last;
    } else if (stretch < itemCount) {
      before = items[stretch]->first;
    } else if (itemCount > 0) {
      after = items[itemCount - 1]->last;
    }
    for (const BodyPiece* piece : oldStretches[stretch]) {
      if (!piece->text.empty())
        Delete(piece->first, stamp);
    }
    // Deleting moved that run into a w:del, so the anchor becomes the w:del itself and the
    // insertion lands beside the deletion, not inside it.
    if (after && std::strcmp(after.parent().name(), "w:del") == 0)
      after = after.parent();
    // New text made only of control characters inserts nothing, but the deletion stays and the
    // paragraph still counts as changed.
    if (OneLineText(newText).empty())
      continue;
    pugi::xml_node paragraphNode = body.paragraph;
    pugi::xml_node insertion = NewInsertion(paragraphNode, stamp, body.mainProperties, newText);
    if (after) {
      paragraphNode.insert_move_after(insertion, after);
    } else if (before) {
      paragraphNode.insert_move_before(insertion, before);
    }
  }
  return changed;
}

void AnchorComment(pugi::xml_node paragraph, long long id) {
  // w:commentRangeStart goes after w:pPr, which must stay the paragraph's first child; start, end
  // and reference all carry the one id.
  pugi::xml_node properties = paragraph.child("w:pPr");
  pugi::xml_node start = properties
                             ? paragraph.insert_child_after("w:commentRangeStart", properties)
                             : paragraph.prepend_child("w:commentRangeStart");
  start.append_attribute("w:id") = id;
  paragraph.append_child("w:commentRangeEnd").append_attribute("w:id") = id;
  paragraph.append_child("w:r").append_child("w:commentReference").append_attribute("w:id") = id;
}

}  // namespace sorvel::documents

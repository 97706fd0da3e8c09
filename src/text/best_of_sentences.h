#pragma once
// 逐句择优: one version of a passage stitched together from several, sentence by sentence,
// each time from the version that shares least with the source.
//
// The versions are lined up through the source (text/sentence_split.h): a version with as
// many paragraphs as the source, and in a paragraph as many sentences as the source's, offers
// each of those sentences for the source's sentence at the same place; a paragraph whose
// sentences do not line up is offered only whole, against the best mix of the versions whose
// sentences do. A version with another number of paragraphs is offered only whole.
//
// Each place takes the candidate with the smallest share of characters in runs shared with
// the whole source (the marking's rule and run length). A candidate less than half or more
// than twice as long as the source's piece, or from a version that lost a kept item, is taken
// only when nothing else is left. Ties go to the lower-numbered version; the mix of a
// paragraph wins a tie against a whole paragraph.
//
// Should the stitched text still share more than the best whole version that passes the same
// length and kept-item tests, that version is the result: the mix is never worse than the best
// version offered.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/overlap.h"

namespace sorvel::text {

struct SentenceCandidate {
  int number = 0;  // the version's number: ties go to the lower one
  std::u16string_view text;
  // The version lost an item that had to come back verbatim: it is used only when nothing
  // else is left.
  bool lostKeptItem = false;
};

// Where a stretch of the composed text came from: [start, end) in UTF-16 offsets, and the
// number of the version.
struct SentenceOrigin {
  std::size_t start = 0;
  std::size_t end = 0;
  int number = 0;
  friend bool operator==(const SentenceOrigin&, const SentenceOrigin&) = default;
};

struct Composition {
  std::u16string text;
  std::vector<SentenceOrigin> origins;  // in order, one per sentence or whole paragraph
};

// `finder` has indexed `source`. Candidates without characters take no part; without a
// source or a candidate the composition is empty.
Composition ComposeBestOfSentences(const SharedRunFinder& finder, std::u16string_view source,
                                   std::span<const SentenceCandidate> candidates,
                                   std::size_t minRun);
Composition ComposeBestOfSentences(std::u16string_view source,
                                   std::span<const SentenceCandidate> candidates,
                                   std::size_t minRun);

// The version an offset of the composed text came from, or 0 where none did (the white space
// between paragraphs, or past the end).
int OriginAt(std::span<const SentenceOrigin> origins, std::size_t offset);

}  // namespace sorvel::text

#pragma once
// 逐句择优: one version of a passage stitched together from several, each stretch from the
// version that shares least with the source, without a clause or a kept item lost or repeated.
//
// Each version's paragraph is lined up with the source's paragraph at the same place (a
// version with another number of paragraphs is offered only whole) by lengths in proportion
// within the paragraph, in the manner of Gale and Church: one source sentence to one, two to
// one, one to two or two to two of the version's. A group of the version's sentences stands in
// for the source's only where the two demonstrably correspond: their lengths in proportion
// (within kMaxDeviation), the same kept items each as often, and as many clauses
// (text/clauses.h). Where any group of a paragraph is doubtful (a sentence left over, a clause
// or a kept item moved across a sentence end) that paragraph of that version is offered only
// whole.
//
// A paragraph is composed from these groups so that the stretches taken, weighted by the
// source's length, share least with the source (the marking's rule and run length). A stretch
// less than half or more than twice as long as the source's, or from a version that lost a
// kept item, or a whole paragraph whose kept items differ from the source's, is taken only
// when nothing else is left. Ties go to the lower-numbered version; a mix wins a tie against a
// whole paragraph.
//
// Each composed paragraph is then checked whole: its kept items must equal the source
// paragraph's, each as often, and its length must lie within the spread of the versions' own
// lengths for that paragraph. A paragraph that fails falls back to the best whole paragraph.
// Should the stitched text still share more than the best whole version that passes the same
// length and kept-item tests, that version is the result: the mix is never worse than the best
// version offered.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/kept_items.h"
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

// How far a group's length may stray from its share of the paragraph, in standard deviations
// of Gale and Church's model.
inline constexpr double kMaxDeviation = 2.5;

// `finder` has indexed `source`; `rules` say which items are kept (those the job sent as
// typed). Candidates without characters take no part; without a source or a candidate the
// composition is empty. `source` is the passage as it travelled (lines a PDF's page broke
// joined), so that its paragraphs are the versions' paragraphs.
Composition ComposeBestOfSentences(const SharedRunFinder& finder, std::u16string_view source,
                                   std::span<const SentenceCandidate> candidates,
                                   std::size_t minRun, const KeepRules& rules = {});
Composition ComposeBestOfSentences(std::u16string_view source,
                                   std::span<const SentenceCandidate> candidates,
                                   std::size_t minRun, const KeepRules& rules = {});

// The version an offset of the composed text came from, or 0 where none did (the white space
// between paragraphs, or past the end).
int OriginAt(std::span<const SentenceOrigin> origins, std::size_t offset);

}  // namespace sorvel::text

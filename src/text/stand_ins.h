#pragma once
// How kept items travel through a machine translation: each item is replaced by a stand-in,
// two marker letters, the item's number and a closing letter ("ZQ7X"), which engines take for
// a code or a name and leave alone in either direction. What comes back is read tolerantly:
// a stand-in is still recognised with spaces, hyphens or underscores inserted between its
// parts, in any letter case, in full-width letters or digits, moved within its sentence or
// with spaces around it. A stand-in that an engine translated, cut or merged into a word is
// no longer recognised; the item is then reported lost, never put back at a guessed place.
// The marker letters are chosen so that the passage itself holds nothing that reads as one.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/kept_items.h"

namespace sorvel::text {

struct StandInMarker {
  char first = 'Z';
  char second = 'Q';
  char closing = 'X';
};

// A passage with its kept items replaced by stand-ins.
struct StandIns {
  std::string text;                // what is sent
  std::vector<std::string> items;  // the kept items by number, as typed
  // Whether each item had a space or a tab before it and after it in the passage; a Chinese
  // translation keeps the engine's spaces there, and drops them elsewhere.
  std::vector<bool> spaceBefore;
  std::vector<bool> spaceAfter;
  StandInMarker marker;
};

// The canonical stand-in of item `number`.
std::string StandInToken(const StandInMarker& marker, std::size_t number);

// Replaces the kept items (disjoint, in order) of `text` by stand-ins. Without items the text
// is the passage as it stands.
StandIns ReplaceKeptItems(std::string_view text, const std::vector<KeptSpan>& items);

// A translation read back: the stand-ins found and how often each item's came back.
struct ReadBack {
  std::string text;
  std::vector<std::size_t> counts;  // by item number
};

// The translation with every recognised stand-in written in its canonical form, for the next
// leg (so that the next engine gets the same clean token).
ReadBack CanonicalStandIns(std::string_view translation, const StandIns& sent);

// The translation with every recognised stand-in replaced by its item. White space that an
// engine put between an item and a Chinese character, a line break or either end of the text
// is dropped unless the passage had a space there.
ReadBack RestoreKeptItems(std::string_view translation, const StandIns& sent);

// The items that did not come back exactly as often as they went (`expected` per item), in
// item order; the same text is named once.
struct Shortfall {
  std::vector<std::string> lost;        // came back fewer times
  std::vector<std::string> duplicated;  // came back more often
  bool Empty() const { return lost.empty() && duplicated.empty(); }
};
Shortfall CompareCounts(const StandIns& sent, const std::vector<std::size_t>& expected,
                        const std::vector<std::size_t>& counts);

}  // namespace sorvel::text

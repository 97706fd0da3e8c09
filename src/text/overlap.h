#pragma once
// What a reworded text still shares with its source: the runs of at least N consecutive
// characters of the result that also occur, in the same order, in the source. Characters
// are compared, not bytes; white space and line breaks are skipped on both sides (they
// neither count nor break a run); punctuation counts like any other character.
//
// Texts are UTF-16 (as the boxes hold them); a surrogate pair is one character. Positions
// are UTF-16 offsets into the result, so they can be used as they stand to format a box.
//
// The source is indexed once by a suffix automaton over its non-space characters; each
// result is then walked once. Building and finding both take time linear in the lengths.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace sorvel::text {

// The run length a text must share with its source before it is marked.
inline constexpr int kDefaultMatchRun = 13;

// White space and line breaks: skipped on both sides when looking for shared runs.
bool IsOverlapSpace(char32_t c);
// True when the text holds nothing but such white space (or nothing at all): nothing to
// reword and nothing to compare.
bool IsBlank(std::u16string_view text);
// The characters a share is taken over: all but that white space.
std::size_t CountOverlapCharacters(std::u16string_view text);

// One marked stretch of the result, [start, end) in UTF-16 offsets. It begins at a shared
// character and ends after one; the white space between its characters is inside it.
struct SharedRun {
  std::size_t start = 0;
  std::size_t end = 0;
  friend bool operator==(const SharedRun&, const SharedRun&) = default;
};

struct Overlap {
  // Disjoint and in order; runs that touch or overlap are joined into one.
  std::vector<SharedRun> runs;
  // Non-space characters of the result that lie in a run, and all of its non-space
  // characters.
  std::size_t sharedCharacters = 0;
  std::size_t characters = 0;
};

// The share of the result's non-space characters that lie in shared runs, in whole per cent,
// rounded to the nearest; 0 only when nothing is shared and 100 only when everything is.
// -1 for a result without characters.
int SharePercent(const Overlap& overlap);

// The suffix automaton of one source text, for any number of results.
class SharedRunFinder {
 public:
  explicit SharedRunFinder(std::u16string_view source = {});

  // Indexes another source, reusing the memory of the previous index: a box that changes
  // with every key press does not go back to the system for memory each time.
  void Index(std::u16string_view source);

  // The runs of at least `minRun` characters (taken as 1 when smaller) of `result` that
  // occur in the source.
  Overlap Find(std::u16string_view result, std::size_t minRun) const;

 private:
  struct State {
    std::int32_t length = 0;  // longest string that ends in this state
    std::int32_t link = -1;   // suffix link
    std::int32_t firstEdge = -1;
  };
  // The characters a state has transitions on, chained per state (for cloning a state);
  // the targets live in the hash table.
  struct EdgeLink {
    char32_t c = 0;
    std::int32_t next = -1;
  };
  // Open addressing over (state, character) -> target state.
  struct Slot {
    std::uint32_t state;
    char32_t c;
    std::int32_t to;
  };

  void Extend(char32_t c);
  std::int32_t Next(std::int32_t state, char32_t c) const;
  void AddEdge(std::int32_t state, char32_t c, std::int32_t to);
  void Redirect(std::int32_t state, char32_t c, std::int32_t to);
  std::size_t SlotOf(std::uint32_t state, char32_t c) const;
  void Grow();

  std::vector<State> states_;
  std::vector<EdgeLink> edges_;
  std::vector<Slot> slots_;
  int slotBits_ = 0;
  std::size_t slotsUsed_ = 0;
  std::int32_t last_ = 0;
};

// One source against one result.
Overlap FindOverlap(std::u16string_view source, std::u16string_view result, std::size_t minRun);

}  // namespace sorvel::text

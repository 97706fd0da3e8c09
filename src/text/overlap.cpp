#include "text/overlap.h"

#include <algorithm>
#include <limits>

namespace sorvel::text {
namespace {

constexpr std::uint32_t kFreeSlot = std::numeric_limits<std::uint32_t>::max();

// One character of a UTF-16 text and where it ends. A lone surrogate is a character of its
// own, so damaged text is compared as it stands rather than dropped.
struct Decoded {
  char32_t c;
  std::size_t end;
};

Decoded DecodeAt(std::u16string_view text, std::size_t at) {
  const char16_t first = text[at];
  if (first >= 0xD800 && first <= 0xDBFF && at + 1 < text.size()) {
    const char16_t second = text[at + 1];
    if (second >= 0xDC00 && second <= 0xDFFF) {
      const char32_t c = 0x10000 + ((static_cast<char32_t>(first) - 0xD800) << 10) +
                         (static_cast<char32_t>(second) - 0xDC00);
      return {c, at + 2};
    }
  }
  return {first, at + 1};
}

std::size_t CountNonSpace(std::u16string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size();) {
    const Decoded d = DecodeAt(text, at);
    if (!IsOverlapSpace(d.c))
      ++count;
    at = d.end;
  }
  return count;
}

}  // namespace

bool IsOverlapSpace(char32_t c) {
  switch (c) {
    case 0x09:  // tab, LF, VT, FF, CR
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:    // next line
    case 0xA0:    // no-break space
    case 0x1680:  // ogham space mark
    case 0x200B:  // zero-width space: invisible, so it must not hide a shared run
    case 0x2028:  // line separator
    case 0x2029:  // paragraph separator
    case 0x202F:  // narrow no-break space
    case 0x205F:  // medium mathematical space
    case 0x3000:  // ideographic (full-width) space
    case 0xFEFF:  // zero-width no-break space
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;  // en quad .. hair space
  }
}

bool IsBlank(std::u16string_view text) {
  return CountNonSpace(text) == 0;
}

std::size_t CountOverlapCharacters(std::u16string_view text) {
  return CountNonSpace(text);
}

int SharePercent(const Overlap& overlap) {
  if (overlap.characters == 0)
    return -1;
  const std::size_t shared = std::min(overlap.sharedCharacters, overlap.characters);
  const std::size_t total = overlap.characters;
  auto percent = static_cast<int>((shared * 200 + total) / (2 * total));
  // A sliver of a long text is still not "none", and nearly all is not "all".
  if (shared > 0 && percent == 0)
    percent = 1;
  if (shared < total && percent == 100)
    percent = 99;
  return percent;
}

SharedRunFinder::SharedRunFinder(std::u16string_view source) {
  Index(source);
}

void SharedRunFinder::Index(std::u16string_view source) {
  const std::size_t n = CountNonSpace(source);
  states_.clear();
  edges_.clear();
  slotsUsed_ = 0;
  last_ = 0;
  // Prose needs about 1.5 states and 2 transitions per character (at most 2 and 3); the
  // table grows when it fills up, so nothing is sized for the worst case.
  states_.reserve(n + n / 2 + 2);
  edges_.reserve(2 * n + 4);
  // A table that an earlier, longer source made grow is kept at its size.
  slotBits_ = std::max(slotBits_, 4);
  while ((std::size_t{1} << slotBits_) < 3 * n)
    ++slotBits_;
  slots_.assign(std::size_t{1} << slotBits_, Slot{kFreeSlot, 0, 0});

  states_.push_back(State{});  // the empty string
  for (std::size_t at = 0; at < source.size();) {
    const Decoded d = DecodeAt(source, at);
    if (!IsOverlapSpace(d.c))
      Extend(d.c);
    at = d.end;
  }
}

std::size_t SharedRunFinder::SlotOf(std::uint32_t state, char32_t c) const {
  const std::uint64_t key = (static_cast<std::uint64_t>(state) << 21) ^ c;
  const std::size_t mask = slots_.size() - 1;
  auto slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - slotBits_));
  while (slots_[slot].state != kFreeSlot && (slots_[slot].state != state || slots_[slot].c != c))
    slot = (slot + 1) & mask;
  return slot;
}

std::int32_t SharedRunFinder::Next(std::int32_t state, char32_t c) const {
  const Slot& slot = slots_[SlotOf(static_cast<std::uint32_t>(state), c)];
  return slot.state == kFreeSlot ? -1 : slot.to;
}

void SharedRunFinder::Grow() {
  std::vector<Slot> old(std::size_t{1} << ++slotBits_, Slot{kFreeSlot, 0, 0});
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.state != kFreeSlot)
      slots_[SlotOf(slot.state, slot.c)] = slot;
  }
}

void SharedRunFinder::AddEdge(std::int32_t state, char32_t c, std::int32_t to) {
  // Linear probing stays short while at most 70 % of the slots are used.
  if ((slotsUsed_ + 1) * 10 > slots_.size() * 7)
    Grow();
  ++slotsUsed_;
  State& from = states_[static_cast<std::size_t>(state)];
  edges_.push_back(EdgeLink{c, from.firstEdge});
  from.firstEdge = static_cast<std::int32_t>(edges_.size() - 1);
  slots_[SlotOf(static_cast<std::uint32_t>(state), c)] =
      Slot{static_cast<std::uint32_t>(state), c, to};
}

void SharedRunFinder::Redirect(std::int32_t state, char32_t c, std::int32_t to) {
  slots_[SlotOf(static_cast<std::uint32_t>(state), c)].to = to;
}

void SharedRunFinder::Extend(char32_t c) {
  const auto cur = static_cast<std::int32_t>(states_.size());
  states_.push_back(State{states_[static_cast<std::size_t>(last_)].length + 1, -1, -1});
  std::int32_t p = last_;
  while (p >= 0 && Next(p, c) < 0) {
    AddEdge(p, c, cur);
    p = states_[static_cast<std::size_t>(p)].link;
  }
  if (p < 0) {
    states_[static_cast<std::size_t>(cur)].link = 0;
  } else {
    const std::int32_t q = Next(p, c);
    const std::int32_t pLength = states_[static_cast<std::size_t>(p)].length;
    if (pLength + 1 == states_[static_cast<std::size_t>(q)].length) {
      states_[static_cast<std::size_t>(cur)].link = q;
    } else {
      const auto clone = static_cast<std::int32_t>(states_.size());
      states_.push_back(State{pLength + 1, states_[static_cast<std::size_t>(q)].link, -1});
      for (std::int32_t e = states_[static_cast<std::size_t>(q)].firstEdge; e >= 0;) {
        const EdgeLink edge = edges_[static_cast<std::size_t>(e)];
        AddEdge(clone, edge.c, Next(q, edge.c));
        e = edge.next;
      }
      while (p >= 0 && Next(p, c) == q) {
        Redirect(p, c, clone);
        p = states_[static_cast<std::size_t>(p)].link;
      }
      states_[static_cast<std::size_t>(q)].link = clone;
      states_[static_cast<std::size_t>(cur)].link = clone;
    }
  }
  last_ = cur;
}

Overlap SharedRunFinder::Find(std::u16string_view result, std::size_t minRun) const {
  minRun = std::max<std::size_t>(minRun, 1);
  Overlap overlap;
  // Where each non-space character of the result starts, by its index among them.
  std::vector<std::uint32_t> starts;  // a box holds fewer than 2^31 UTF-16 units
  starts.reserve(result.size());
  // The run being built, in non-space indices [runFirst, runLast], and where it ends.
  bool open = false;
  std::size_t runFirst = 0;
  std::size_t runLast = 0;
  std::size_t runEnd = 0;
  auto closeRun = [&] {
    if (!open)
      return;
    overlap.runs.push_back(SharedRun{starts[runFirst], runEnd});
    overlap.sharedCharacters += runLast - runFirst + 1;
    open = false;
  };

  std::int32_t state = 0;
  std::size_t matched = 0;  // the longest suffix of the result so far that occurs in the source
  for (std::size_t at = 0; at < result.size();) {
    const Decoded d = DecodeAt(result, at);
    if (IsOverlapSpace(d.c)) {
      at = d.end;
      continue;
    }
    const std::size_t index = starts.size();
    starts.push_back(static_cast<std::uint32_t>(at));
    at = d.end;

    std::int32_t next = Next(state, d.c);
    while (next < 0 && state != 0) {
      state = states_[static_cast<std::size_t>(state)].link;
      matched = static_cast<std::size_t>(states_[static_cast<std::size_t>(state)].length);
      next = Next(state, d.c);
    }
    if (next < 0) {
      matched = 0;
      continue;
    }
    state = next;
    ++matched;
    if (matched < minRun)
      continue;
    // Every shared stretch ends somewhere; the longest one ending here covers all others
    // that end here. Its start never moves left, so runs only grow or follow each other.
    const std::size_t first = index + 1 - matched;
    if (open && first <= runLast + 1) {
      runLast = index;
      runEnd = d.end;
    } else {
      closeRun();
      open = true;
      runFirst = first;
      runLast = index;
      runEnd = d.end;
    }
  }
  closeRun();
  overlap.characters = starts.size();
  return overlap;
}

Overlap FindOverlap(std::u16string_view source, std::u16string_view result, std::size_t minRun) {
  return SharedRunFinder(source).Find(result, minRun);
}

}  // namespace sorvel::text

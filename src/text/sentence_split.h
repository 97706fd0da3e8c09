#pragma once
// A text cut into paragraphs and each paragraph into sentences, for lining up the versions of
// a passage with its source. Offsets are UTF-16 (as the boxes hold the text), so they serve as
// they stand to take pieces of the text or to point into a box.
//
// A paragraph is a line with something other than white space on it; its span runs from its
// first to its last such character. A sentence ends after a run of sentence ends (。！？；… and
// the ASCII forms . ! ? ;) together with the closing quotes and brackets that follow them;
// the white space after it belongs to it, so the sentences of a paragraph cover it without a
// gap. What follows the last end of a paragraph is a sentence of its own.
//
// Sentences as an academic writer writes them: an ASCII end followed by a letter or digit
// (3.14, v2.1.3, a;b) ends nothing; nor does the full stop of a common abbreviation (et al.,
// e.g., i.e., cf., Fig., Eq., Tab., No., vs., pp., Vol.) or of an initial before a name
// (Z. Wang); nor does any end inside a kept item (a citation "(Smith et al., 2020)", a term),
// only one at the item's last character.

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace sorvel::text {

struct TextSpan {
  std::size_t start = 0;
  std::size_t end = 0;
  friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

struct TextParagraph {
  TextSpan span;
  std::vector<TextSpan> sentences;  // in order, covering `span`
};

// `kept` are the text's kept items, in order and disjoint (text/kept_runs.h).
std::vector<TextParagraph> SplitParagraphs(std::u16string_view text,
                                           std::span<const TextSpan> kept = {});

// The sentences of one paragraph's text (a single line), offsets into it; `kept` likewise.
std::vector<TextSpan> SplitSentences(std::u16string_view paragraph,
                                     std::span<const TextSpan> kept = {});

}  // namespace sorvel::text

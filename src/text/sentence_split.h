#pragma once
// A text cut into paragraphs and each paragraph into sentences, for lining up the versions of
// a passage with its source. Offsets are UTF-16 (as the boxes hold the text), so they serve as
// they stand to take pieces of the text or to point into a box.
//
// A paragraph is a line with something other than white space on it; its span runs from its
// first to its last such character. A sentence ends after a run of sentence ends (。！？；… and
// the ASCII forms . ! ? ;) together with the closing quotes and brackets that follow them;
// the white space after it belongs to it, so the sentences of a paragraph cover it without a
// gap. An ASCII end followed by a letter or digit (3.14, e.g., a;b) ends nothing. What
// follows the last end of a paragraph is a sentence of its own.

#include <cstddef>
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

std::vector<TextParagraph> SplitParagraphs(std::u16string_view text);

// The sentences of one paragraph's text (a single line), offsets into it.
std::vector<TextSpan> SplitSentences(std::u16string_view paragraph);

}  // namespace sorvel::text

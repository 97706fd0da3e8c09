#pragma once
// How many clauses a stretch of text has: what 参考五 compares between a source's sentences and
// a version's before one stands in for the other. A sentence is one clause, and one more for
// each clause mark inside it (，：, :) that more of the sentence follows. Marks inside a kept
// item (a citation, a number as 1,000) and an ASCII mark with no space after it (10:30) divide
// nothing. A sentence moved, merged or split keeps the count; a clause lost, added or moved
// across a sentence end changes the count on both sides of that end.

#include <cstddef>
#include <span>
#include <string_view>

#include "text/sentence_split.h"

namespace sorvel::text {

// The clauses of the sentences `sentences` of `text`; `kept` are the text's kept items.
std::size_t CountClauses(std::u16string_view text, std::span<const TextSpan> sentences,
                         std::span<const TextSpan> kept);

}  // namespace sorvel::text

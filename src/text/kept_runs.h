#pragma once
// The kept items of a text as the boxes hold it (UTF-16 offsets), for the sentence splitter,
// 参考五's composition and the underline in the source box.

#include <string_view>
#include <vector>

#include "text/kept_items.h"
#include "text/sentence_split.h"

namespace sorvel::text {

// In order and disjoint, as FindKeptItems finds them in the UTF-8 form of the text.
std::vector<TextSpan> FindKeptRuns(std::u16string_view text, const KeepRules& rules);

}  // namespace sorvel::text

#pragma once
// Reading a Sogou translation answer by plain text search: no JSON parser.

#include <string>
#include <string_view>

#include "engine/direction.h"

namespace sorvel::engine {

// The raw value of "dit": the text between `"dit":"` and `","from"`, or, when that gives
// nothing, between `"dit":"` and `","orig_text"`. Empty when neither marker pair matches.
std::string ExtractSogouTranslation(std::string_view answer);

// The extracted value made into text: every backslash-n becomes CR LF; English to Chinese
// then deletes every remaining backslash and gives SogouFailureText() when nothing is left.
std::string CleanSogouTranslation(Direction direction, std::string_view extracted);

}  // namespace sorvel::engine

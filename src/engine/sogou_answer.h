#pragma once
// Reading a Sogou translation answer by plain text search: no JSON parser.

#include <string>
#include <string_view>

#include "engine/direction.h"

namespace sorvel::engine {

// The raw value of "dit": the text between `"dit":"` and `","from"`, or, when that gives
// nothing, between `"dit":"` and `","orig_text"`. Empty when neither marker pair matches.
std::string ExtractSogouTranslation(std::string_view answer);

// The extracted value made into text: its JSON string escapes decoded (DecodeJsonString), so
// every line break is CR LF. English to Chinese gives SogouFailureText() when nothing but
// white space is left.
std::string CleanSogouTranslation(Direction direction, std::string_view extracted);

// True when the text holds nothing but white space (spaces, tabs, CR, LF, full-width spaces):
// no translation to hand on.
bool IsBlankTranslation(std::string_view text);

}  // namespace sorvel::engine

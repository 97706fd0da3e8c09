#pragma once
// A paragraph's text as the rest of the program takes it: valid UTF-8 on one line, and
// whether it has Chinese text, which is what makes it one to reword.

#include <string>
#include <string_view>

namespace sorvel::documents {

// Whether `text` (UTF-8) holds a CJK ideograph.
bool HasChineseText(std::string_view text);

// `text` as valid UTF-8 without line breaks or other control characters (a tab stays).
std::string OneLineText(std::string_view text);

}  // namespace sorvel::documents

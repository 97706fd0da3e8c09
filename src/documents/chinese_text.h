#pragma once
// Whether a paragraph has Chinese text, which is what makes it one to reword.

#include <string_view>

namespace sorvel::documents {

// Whether `text` (UTF-8) holds a CJK ideograph.
bool HasChineseText(std::string_view text);

}  // namespace sorvel::documents

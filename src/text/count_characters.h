#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvel::text {

// Number of characters of a GBK text as the counters under the boxes show it: a byte of
// 0x80 or above counts with the byte after it as one character, CR counts with the byte
// after it (as a rule LF) as one line break, every other byte as one. The last byte is
// never examined, so it always counts as one.
std::int32_t CountCharacters(std::string_view text);

// The counter text: the count in decimal digits followed by "字".
std::string CounterText(std::int32_t count);

}  // namespace sorvel::text

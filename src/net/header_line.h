#pragma once
// The two halves of a header line "Name: value", split at its first colon, and the value of
// one header in a block of response header lines.

#include <string>
#include <string_view>

namespace sorvel::net {

// The part before the first colon, trimmed; empty when the line has no colon.
std::string HeaderLineName(std::string_view line);
// Everything after the first colon, trimmed (later colons belong to the value); empty when
// the line has no colon.
std::string HeaderLineValue(std::string_view line);

// The value of the first header named `name` (ASCII letter case ignored) in a block of header
// lines each ended by CR LF, with surrounding spaces and tabs removed; empty when there is none.
std::string HeaderBlockValue(std::string_view block, std::string_view name);

}  // namespace sorvel::net

#pragma once
// The two halves of a header line "Name: value", split at its first colon.

#include <string>
#include <string_view>

namespace sorvel::net {

// The part before the first colon, trimmed; empty when the line has no colon.
std::string HeaderLineName(std::string_view line);
// Everything after the first colon, trimmed (later colons belong to the value); empty when
// the line has no colon.
std::string HeaderLineValue(std::string_view line);

}  // namespace sorvel::net

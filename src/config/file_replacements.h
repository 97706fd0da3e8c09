#pragma once
// How many times this process has replaced a settings file (each save is one replacement:
// a new file renamed over the old one). Tests count the replacements an action makes.

#include <cstdint>

namespace sorvel::config {

std::uint64_t ProfileFileReplacements();

}  // namespace sorvel::config

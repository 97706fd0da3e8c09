#pragma once
// Reading back the line a job writes under a version that lost kept items.

#include <string>
#include <string_view>
#include <vector>

namespace sorvel::app {

// The items a box's text names as lost on its last line (jobs::KeptItemsReasonLine); none
// when the text has no such line.
std::vector<std::string> LostKeptItems(std::string_view boxText);

}  // namespace sorvel::app

#pragma once
// A passage as it travelled to the services (text/broken_lines.h: the lines a PDF's page broke
// joined) beside the passage as the source box holds it. What is worked out after a press (参考五's
// composition, the kept items) is worked out on the travelled text, whose paragraphs the
// versions have, and mapped back to the box where the box is marked.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sorvel::text {

struct TravelledText {
  std::u16string text;
  // For each UTF-16 offset of `text` (and its end) the offset in the pasted text; empty when
  // nothing was joined and the two are the same.
  std::vector<std::size_t> pasted;

  std::size_t ToPasted(std::size_t offset) const {
    return pasted.empty() ? offset : pasted[offset < pasted.size() ? offset : pasted.size() - 1];
  }
};

// `pasted` with its broken lines joined when `joinBrokenLines` is on; the box's own line breaks
// (LF or CR LF) stay as they are wherever a break is kept.
TravelledText TextAsTravelled(std::u16string_view pasted, bool joinBrokenLines);

}  // namespace sorvel::text

#pragma once
// The notice the source box shows when 修改 finds nothing to reword, the same in both windows:
// dark red on the box's own background, one line at the top left of the box's text area.

#include "app/mark_colour.h"

namespace sorvel::app {

inline constexpr MarkColour kSourceNoticeColour{0xB0, 0x00, 0x00};

// From the top left corner of the box's text area, in layout pixels (96 DPI).
struct NoticeOffset {
  int left;
  int top;
};
inline constexpr NoticeOffset kSourceNoticeOffset{4, 2};

}  // namespace sorvel::app

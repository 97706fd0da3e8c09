#pragma once
// Where the main window's growing controls stand for a given client size, in layout pixels
// (96 DPI), for both windows. At the first client size, which is also the smallest, everything
// stands where the fixed layout put it. Extra width goes to the five boxes; extra height is
// shared evenly by them; each group box and 参数设置 keep their place beside their box, to its
// right, at the same height relative to the box's top.

namespace sorvel::engine {

struct LayoutSize {
  int width = 0;
  int height = 0;
};

struct LayoutRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// The client area the fixed layout was made for.
inline constexpr LayoutSize kMainFirstClient{715, 490};

// Box `index` (0 for 编辑框1 .. 4 for 编辑框5) and its group box (分组框index+1), for the client
// size; a client smaller than the first counts as the first.
LayoutRect MainBoxPlace(int index, LayoutSize client);
LayoutRect MainGroupPlace(int index, LayoutSize client);
// 参数设置 (按钮6), beside the source box above its group box.
LayoutRect MainSettingsButtonPlace(LayoutSize client);

}  // namespace sorvel::engine

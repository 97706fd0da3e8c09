#pragma once
// The main window's layout: outer size, controls, texts and ids.

#include <span>

#include "engine/main_window_geometry.h"
#include "win/control_layout.h"

namespace sorvel::win {

// 编辑框1..5 are ids 101..105, 按钮1..6 are 201..206, 标签1..5 are 301..305 and 分组框1..5
// are 401..405.
inline constexpr int kMainBoxId = 100;     // + box number
inline constexpr int kMainButtonId = 200;  // + button number
inline constexpr int kMainLabelId = 300;   // + label number
// 重合标签2..5, the overlap shares of 编辑框2..5, are ids 312..315.
inline constexpr int kMainShareId = 310;  // + box number
// The notice a child of 编辑框1 shows when 修改 finds nothing to reword.
inline constexpr int kSourceNoticeId = 501;

std::span<const ControlEntry> MainLayout();

// The control's place in the client area, in layout pixels, when the client area is
// `client`: the boxes, their group boxes and 参数设置 follow the growing window, and what sits
// in a group box moves with it.
RECT MainPlace(const ControlEntry& control, engine::LayoutSize client);
// Places every control of the main window for the window's client size at the DPI.
void PlaceMainControls(HWND window, UINT dpi);

// The text 编辑框1 holds when the window opens.
extern const wchar_t kWelcomeText[];

}  // namespace sorvel::win

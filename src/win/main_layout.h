#pragma once
// The main window's layout: outer size, controls, texts and ids.

#include <span>

#include "win/control_layout.h"

namespace sorvel::win {

inline constexpr SIZE kMainOuterSize{721, 518};

// 编辑框1..5 are ids 101..105, 按钮1..6 are 201..206, 标签1..5 are 301..305 and 分组框1..5
// are 401..405.
inline constexpr int kMainBoxId = 100;     // + box number
inline constexpr int kMainButtonId = 200;  // + button number
inline constexpr int kMainLabelId = 300;   // + label number
// The notice a child of 编辑框1 shows when 修改 finds nothing to reword.
inline constexpr int kSourceNoticeId = 501;

std::span<const ControlSpec> MainLayout();

// The text 编辑框1 holds when the window opens.
extern const wchar_t kWelcomeText[];

}  // namespace sorvel::win

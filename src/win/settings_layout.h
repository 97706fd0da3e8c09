#pragma once
// The settings window's layout: outer size, controls, texts and ids.

#include <span>

#include "win/control_layout.h"

namespace sorvel::win {

inline constexpr SIZE kSettingsOuterSize{380, 183};

// 编辑框1 APPID, 编辑框2 key, 编辑框3 title; 按钮1 一键申请, 按钮2 保存设置.
inline constexpr int kAppIdFieldId = 101;
inline constexpr int kKeyFieldId = 102;
inline constexpr int kTitleFieldId = 103;
inline constexpr int kApplyButtonId = 201;
inline constexpr int kSaveButtonId = 202;

std::span<const ControlSpec> SettingsLayout();

}  // namespace sorvel::win

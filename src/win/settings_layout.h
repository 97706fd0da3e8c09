#pragma once
// The settings window's layout: outer size, controls, texts and ids.

#include <span>

#include "win/control_layout.h"

namespace sorvel::win {

inline constexpr SIZE kSettingsOuterSize{380, 183};

// Why the window opens: asked for through 参数设置, or because 修改 found no APPID and key,
// which the window then says in a line above the fields. The window grows by that line at
// the top; everything else keeps its place below it.
enum class SettingsReason { kAsked, kCredentialsMissing };
inline constexpr int kReasonLineHeight = 26;

// 编辑框1 APPID, 编辑框2 key, 编辑框3 title; 按钮1 一键申请, 按钮2 保存设置.
inline constexpr int kAppIdFieldId = 101;
inline constexpr int kKeyFieldId = 102;
inline constexpr int kTitleFieldId = 103;
inline constexpr int kApplyButtonId = 201;
inline constexpr int kSaveButtonId = 202;
// 提示标签: the line that says why the window opened.
inline constexpr int kReasonLabelId = 304;

std::span<const ControlEntry> SettingsLayout(SettingsReason reason = SettingsReason::kAsked);
SIZE SettingsOuterSize(SettingsReason reason);

}  // namespace sorvel::win

#pragma once
// What each button of the two windows asks of its presenter. Both windows forward every click
// by the button's layout name, and Enter and Esc the same way; these tables say what they do,
// so the Qt and the Win32 window cannot differ.

#include <optional>
#include <span>
#include <string_view>

namespace sorvel::app {

enum class MainCommand { kModify, kCopy, kSettings };

struct MainButton {
  std::string_view name;
  MainCommand command;
  int box = 0;  // the box 复制 copies
};

// 按钮1 修改, 按钮2..5 复制 under 编辑框2..5, 按钮6 参数设置.
std::span<const MainButton> MainButtons();
std::optional<MainButton> MainButtonNamed(std::string_view name);

enum class SettingsCommand { kApply, kSave, kTencentKeys };

struct SettingsButton {
  std::string_view name;
  SettingsCommand command;
};

// 按钮1 一键申请, 按钮2 保存设置, 按钮3 获取腾讯云密钥.
std::span<const SettingsButton> SettingsButtons();
std::optional<SettingsCommand> SettingsCommandOf(std::string_view name);

// The button Enter clicks when the focused control does not take the key itself (a box takes
// it as a line break, a focused button clicks itself). Esc closes either window, whichever
// control has the focus; the settings window then saves nothing.
inline constexpr std::string_view kMainEnterButton = "按钮1";
inline constexpr std::string_view kSettingsEnterButton = "按钮2";

}  // namespace sorvel::app

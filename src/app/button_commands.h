#pragma once
// What each button of the two windows asks of its presenter. Both windows forward every click
// by the button's layout name; these tables say what it does, so the Qt and the Win32 window
// cannot differ. Enter clicks the window's default button (DefaultButton() of its control
// table); Esc closes either window whichever control has the focus, saving nothing.

#include <optional>
#include <span>
#include <string_view>

namespace sorvel::app {

enum class MainCommand {
  kModify,
  kCopy,
  kSettings,
  kHistory,
  kOpenDocument,
  kCloseDocument,
  kSaveDocument
};

struct MainButton {
  std::string_view name;
  MainCommand command;
  int box = 0;  // the box 复制 copies
};

// 按钮1 修改, 按钮6 参数设置, 按钮8 历史, 按钮9 打开文档…, 按钮10 关闭文档, 按钮11 保存文档, and
// each result box's 复制 (CopyButtonName() of the control table: 按钮2..5 under 编辑框2..5, 按钮7
// under 编辑框6).
std::span<const MainButton> MainButtons();
std::optional<MainButton> MainButtonNamed(std::string_view name);

enum class SettingsCommand { kApply, kSave, kTencentKeys, kCancel, kClearHistory };

struct SettingsButton {
  std::string_view name;
  SettingsCommand command;
};

// 按钮1 一键申请, 按钮2 保存设置, 按钮3 获取腾讯云密钥, 按钮4 取消, 按钮5 清空历史.
std::span<const SettingsButton> SettingsButtons();
std::optional<SettingsCommand> SettingsCommandOf(std::string_view name);

}  // namespace sorvel::app

#include "app/button_commands.h"

#include <vector>

#include "app/control_names.h"
#include "app/control_table.h"

namespace sorvel::app {

std::span<const MainButton> MainButtons() {
  // 按钮1 修改, 参数设置, and the copy buttons where the control table puts them.
  static const std::vector<MainButton> buttons = [] {
    std::vector<MainButton> all{{ButtonName(1), MainCommand::kModify},
                                {ButtonName(kMainSettingsButton), MainCommand::kSettings},
                                {ButtonName(kMainHistoryButton), MainCommand::kHistory},
                                {ButtonName(kMainOpenDocumentButton), MainCommand::kOpenDocument},
                                {ButtonName(kMainCloseDocumentButton), MainCommand::kCloseDocument},
                                {ButtonName(kMainSaveDocumentButton), MainCommand::kSaveDocument}};
    for (int box = 2; box <= kMainBoxes; ++box)  // 编辑框2..6, the results
      all.push_back({CopyButtonName(box), MainCommand::kCopy, box});
    return all;
  }();
  return buttons;
}

std::optional<MainButton> MainButtonNamed(std::string_view name) {
  for (const MainButton& button : MainButtons()) {
    if (button.name == name)
      return button;
  }
  return std::nullopt;
}

std::span<const SettingsButton> SettingsButtons() {
  static constexpr SettingsButton kButtons[] = {
      {settings_controls::kApplyButton, SettingsCommand::kApply},
      {settings_controls::kSaveButton, SettingsCommand::kSave},
      {settings_controls::kTencentKeysButton, SettingsCommand::kTencentKeys},
      {settings_controls::kCancelButton, SettingsCommand::kCancel},
      {settings_controls::kClearHistoryButton, SettingsCommand::kClearHistory},
  };
  return kButtons;
}

std::optional<SettingsCommand> SettingsCommandOf(std::string_view name) {
  for (const SettingsButton& button : SettingsButtons()) {
    if (button.name == name)
      return button.command;
  }
  return std::nullopt;
}

}  // namespace sorvel::app

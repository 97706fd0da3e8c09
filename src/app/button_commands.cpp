#include "app/button_commands.h"

namespace sorvel::app {

std::span<const MainButton> MainButtons() {
  static constexpr MainButton kButtons[] = {
      {"按钮1", MainCommand::kModify},  {"按钮2", MainCommand::kCopy, 2},
      {"按钮3", MainCommand::kCopy, 3}, {"按钮4", MainCommand::kCopy, 4},
      {"按钮5", MainCommand::kCopy, 5}, {"按钮6", MainCommand::kSettings},
      {"按钮7", MainCommand::kCopy, 6},
  };
  return kButtons;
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
      {"按钮1", SettingsCommand::kApply},
      {"按钮2", SettingsCommand::kSave},
      {"按钮3", SettingsCommand::kTencentKeys},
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

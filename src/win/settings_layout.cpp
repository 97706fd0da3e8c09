#include "win/settings_layout.h"

namespace sorvel::win {
namespace {

constexpr RECT At(int left, int top, int width, int height) {
  return RECT{left, top, left + width, top + height};
}

using enum ControlKind;
using enum FontRole;

// Table order is the tab order: from the title down to the buttons.
const ControlSpec kSettingsLayout[] = {
    {L"标签3", 303, kLeftLabel, nullptr, At(23, 9, 80, 25), L"程序标题：", kGui},
    {L"编辑框3", kTitleFieldId, kField, nullptr, At(110, 8, 250, 25), L"", kGui},
    {L"标签1", 301, kLeftLabel, nullptr, At(25, 40, 80, 25), L"APPID：", kGui},
    {L"编辑框1", kAppIdFieldId, kField, nullptr, At(110, 40, 250, 25), L"", kGui},
    {L"标签2", 302, kLeftLabel, nullptr, At(21, 75, 80, 25), L" KEY：", kGui},
    {L"编辑框2", kKeyFieldId, kField, nullptr, At(110, 75, 250, 25), L"", kGui},
    {L"按钮1", kApplyButtonId, kButton, nullptr, At(45, 110, 95, 30), L"一键申请", kGui},
    {L"按钮2", kSaveButtonId, kDefaultButton, nullptr, At(220, 110, 95, 30), L"保存设置", kGui},
};

}  // namespace

std::span<const ControlSpec> SettingsLayout() {
  return kSettingsLayout;
}

}  // namespace sorvel::win

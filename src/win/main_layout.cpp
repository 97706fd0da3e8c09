#include "win/main_layout.h"

#include "win/dpi_scale.h"

namespace sorvel::win {

const wchar_t kWelcomeText[] =
    L"\u3000\u3000欢迎使用Halden编写的Sorvel软件，请在此格输入需要修改的内容，点击右侧【自动修改】"
    L"电脑将自动帮您连接“云服务”改变论文的语句，请您在下方的修改结果中选择需要的条目，"
    L"或者您可以自行修改！";

namespace {

constexpr RECT At(int left, int top, int width, int height) {
  return RECT{left, top, left + width, top + height};
}

RECT ToRect(const engine::LayoutRect& place) {
  return At(place.left, place.top, place.width, place.height);
}

// The growing controls by id: 编辑框1..5, 分组框1..5 and 参数设置.
bool IsBox(int id) {
  return id > kMainBoxId && id <= kMainBoxId + 5;
}
constexpr int kMainGroupId = 400;  // + group number
bool IsGroup(int id) {
  return id > kMainGroupId && id <= kMainGroupId + 5;
}
constexpr int kSettingsButtonId = kMainButtonId + 6;

using enum ControlKind;
using enum FontRole;

// Each box sits at the left; the group box to its right holds the box's label and, for the
// source box, 修改, else the box's overlap share (in the strip between the label and the
// button) and copy button. Table order is the tab order.
const ControlEntry kMainLayout[] = {
    {L"编辑框1", 101, kTextBox, nullptr, At(8, 8, 627, 93), L"", kBox},
    {L"分组框1", 401, kGroupBox, nullptr, At(640, 35, 70, 75), L"原文", kGui},
    {L"标签1", 301, kCentredLabel, L"分组框1", At(4, 18, 60, 20), L"0字", kGui},
    {L"按钮1", 201, kDefaultButton, L"分组框1", At(12, 47, 45, 23), L"修改", kGui},
    {L"编辑框2", 102, kTextBox, nullptr, At(8, 104, 627, 93), L"", kBox},
    {L"分组框2", 402, kGroupBox, nullptr, At(640, 120, 70, 75), L"参考一", kGui},
    {L"标签2", 302, kCentredLabel, L"分组框2", At(4, 18, 60, 20), L"0字", kGui},
    {L"重合标签2", 312, kCentredLabel, L"分组框2", At(4, 35, 60, 12), L"", kShare},
    {L"按钮2", 202, kButton, L"分组框2", At(12, 47, 45, 23), L"复制", kCopyButton},
    {L"编辑框3", 103, kTextBox, nullptr, At(8, 200, 627, 93), L"", kBox},
    {L"分组框3", 403, kGroupBox, nullptr, At(640, 210, 70, 75), L"参考二", kGui},
    {L"标签3", 303, kCentredLabel, L"分组框3", At(4, 18, 60, 20), L"0字", kGui},
    {L"重合标签3", 313, kCentredLabel, L"分组框3", At(4, 35, 60, 12), L"", kShare},
    {L"按钮3", 203, kButton, L"分组框3", At(12, 47, 45, 23), L"复制", kCopyButton},
    {L"编辑框4", 104, kTextBox, nullptr, At(8, 296, 627, 93), L"", kBox},
    {L"分组框4", 404, kGroupBox, nullptr, At(640, 305, 70, 75), L"参考三", kGui},
    {L"标签4", 304, kCentredLabel, L"分组框4", At(4, 18, 60, 20), L"0字", kGui},
    {L"重合标签4", 314, kCentredLabel, L"分组框4", At(4, 35, 60, 12), L"", kShare},
    {L"按钮4", 204, kButton, L"分组框4", At(12, 47, 45, 23), L"复制", kCopyButton},
    {L"编辑框5", 105, kTextBox, nullptr, At(8, 392, 627, 93), L"", kBox},
    {L"分组框5", 405, kGroupBox, nullptr, At(640, 405, 70, 75), L"参考四", kGui},
    {L"标签5", 305, kCentredLabel, L"分组框5", At(4, 18, 60, 20), L"0字", kGui},
    {L"重合标签5", 315, kCentredLabel, L"分组框5", At(4, 35, 60, 12), L"", kShare},
    {L"按钮5", 205, kButton, L"分组框5", At(12, 47, 45, 23), L"复制", kCopyButton},
    {L"按钮6", 206, kButton, nullptr, At(644, 8, 63, 25), L"参数设置", kGui},
};

}  // namespace

std::span<const ControlEntry> MainLayout() {
  return kMainLayout;
}

RECT MainPlace(const ControlEntry& control, engine::LayoutSize client) {
  if (IsBox(control.id))
    return ToRect(engine::MainBoxPlace(control.id - kMainBoxId - 1, client));
  if (IsGroup(control.id))
    return ToRect(engine::MainGroupPlace(control.id - kMainGroupId - 1, client));
  if (control.id == kSettingsButtonId)
    return ToRect(engine::MainSettingsButtonPlace(client));
  RECT place = control.place;
  if (control.inside != nullptr) {
    if (const std::optional<int> group = ControlId(kMainLayout, control.inside)) {
      if (const ControlEntry* entry = FindControl(kMainLayout, *group)) {
        const RECT groupPlace = MainPlace(*entry, client);
        OffsetRect(&place, groupPlace.left, groupPlace.top);
      }
    }
  }
  return place;
}

void PlaceMainControls(HWND window, UINT dpi) {
  RECT area{};
  GetClientRect(window, &area);
  const int layoutDpi = static_cast<int>(kLayoutDpi);
  const engine::LayoutSize client{MulDiv(area.right, layoutDpi, static_cast<int>(dpi)),
                                  MulDiv(area.bottom, layoutDpi, static_cast<int>(dpi))};
  for (const ControlEntry& control : kMainLayout) {
    const RECT place = ScaleRect(MainPlace(control, client), dpi);
    SetWindowPos(GetDlgItem(window, control.id), nullptr, place.left, place.top,
                 place.right - place.left, place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

}  // namespace sorvel::win

#include "app/control_table.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/window_texts.h"

namespace sorvel::app {
namespace {

constexpr LayoutRect At(int left, int top, int width, int height) {
  return {left, top, width, height};
}

using enum ControlKind;
using enum FontRole;

// Each box sits at the left; the group box to its right holds the box's label and, for the
// source box, 修改, else the box's overlap share (in the strip between the label and the
// button) and copy button.
const ControlEntry kMainControls[] = {
    {"编辑框1", 101, kTextBox, nullptr, At(8, 8, 627, 93), kWelcomeText, kBox},
    {"分组框1", 401, kGroupBox, nullptr, At(640, 35, 70, 75), "原文", kGui},
    {"标签1", 301, kCentredLabel, "分组框1", At(4, 18, 60, 20), "0字", kGui},
    {"按钮1", 201, kDefaultButton, "分组框1", At(12, 47, 45, 23), "修改", kGui},
    {"编辑框2", 102, kTextBox, nullptr, At(8, 104, 627, 93), "", kBox},
    {"分组框2", 402, kGroupBox, nullptr, At(640, 120, 70, 75), "参考一", kGui},
    {"标签2", 302, kCentredLabel, "分组框2", At(4, 18, 60, 20), "0字", kGui},
    {"重合标签2", 312, kCentredLabel, "分组框2", At(4, 35, 60, 12), "", kShare},
    {"按钮2", 202, kButton, "分组框2", At(12, 47, 45, 23), "复制", kCopyButton},
    {"编辑框3", 103, kTextBox, nullptr, At(8, 200, 627, 93), "", kBox},
    {"分组框3", 403, kGroupBox, nullptr, At(640, 210, 70, 75), "参考二", kGui},
    {"标签3", 303, kCentredLabel, "分组框3", At(4, 18, 60, 20), "0字", kGui},
    {"重合标签3", 313, kCentredLabel, "分组框3", At(4, 35, 60, 12), "", kShare},
    {"按钮3", 203, kButton, "分组框3", At(12, 47, 45, 23), "复制", kCopyButton},
    {"编辑框4", 104, kTextBox, nullptr, At(8, 296, 627, 93), "", kBox},
    {"分组框4", 404, kGroupBox, nullptr, At(640, 305, 70, 75), "参考三", kGui},
    {"标签4", 304, kCentredLabel, "分组框4", At(4, 18, 60, 20), "0字", kGui},
    {"重合标签4", 314, kCentredLabel, "分组框4", At(4, 35, 60, 12), "", kShare},
    {"按钮4", 204, kButton, "分组框4", At(12, 47, 45, 23), "复制", kCopyButton},
    {"编辑框5", 105, kTextBox, nullptr, At(8, 392, 627, 93), "", kBox},
    {"分组框5", 405, kGroupBox, nullptr, At(640, 405, 70, 75), "参考四", kGui},
    {"标签5", 305, kCentredLabel, "分组框5", At(4, 18, 60, 20), "0字", kGui},
    {"重合标签5", 315, kCentredLabel, "分组框5", At(4, 35, 60, 12), "", kShare},
    {"按钮5", 205, kButton, "分组框5", At(12, 47, 45, 23), "复制", kCopyButton},
    {"按钮6", 206, kButton, nullptr, At(644, 8, 63, 25), "参数设置", kGui},
};

// Table order is the tab order: from the title down to the buttons.
const ControlEntry kSettingsControls[] = {
    {"标签3", 303, kLeftLabel, nullptr, At(23, 9, 80, 25), "程序标题：", kGui},
    {"编辑框3", 103, kField, nullptr, At(110, 8, 250, 25), "", kGui},
    {"标签1", 301, kLeftLabel, nullptr, At(25, 40, 80, 25), "APPID：", kGui},
    {"编辑框1", 101, kField, nullptr, At(110, 40, 250, 25), "", kGui},
    {"标签2", 302, kLeftLabel, nullptr, At(21, 75, 80, 25), " KEY：", kGui},
    {"编辑框2", 102, kField, nullptr, At(110, 75, 250, 25), "", kGui},
    {"按钮1", 201, kButton, nullptr, At(45, 110, 95, 30), "一键申请", kGui},
    {"按钮2", 202, kDefaultButton, nullptr, At(220, 110, 95, 30), "保存设置", kGui},
    // The Baidu account: its edition, the free-amount guard and this month's use.
    {"标签4", 304, kLeftLabel, nullptr, At(23, 152, 85, 25), "百度翻译版本：", kGui},
    {"选择框1", 501, kChoice, nullptr, At(110, 152, 250, 25), "标准版\n高级版\n尊享版", kGui},
    {"复选框1", 601, kCheckBox, nullptr, At(23, 184, 337, 22),
     "超出免费额度后继续（按百度标准计费）", kGui},
    {"标签5", 305, kLeftLabel, nullptr, At(23, 208, 337, 20), "", kGui},
    // The second service beside Baidu and the Tencent Cloud key pair.
    {"标签6", 306, kLeftLabel, nullptr, At(23, 236, 85, 25), "第二翻译服务：", kGui},
    {"选择框2", 502, kChoice, nullptr, At(110, 236, 250, 25),
     "搜狗翻译（无需密钥）\n腾讯云机器翻译", kGui},
    {"标签7", 307, kLeftLabel, nullptr, At(23, 268, 85, 25), "SecretId：", kGui},
    {"编辑框4", 104, kField, nullptr, At(110, 268, 250, 25), "", kGui},
    {"标签8", 308, kLeftLabel, nullptr, At(23, 300, 85, 25), "SecretKey：", kGui},
    {"编辑框5", 105, kField, nullptr, At(110, 300, 250, 25), "", kGui},
    {"按钮3", 203, kButton, nullptr, At(110, 332, 130, 26), "获取腾讯云密钥", kGui},
    {"标签9", 309, kLeftLabel, nullptr, At(23, 362, 337, 20), "", kGui},
    // What must come back from the round trips as typed: the user's terms and the switch for
    // the technical items.
    {"标签10", 310, kLeftLabel, nullptr, At(23, 390, 85, 25), "保留词语：", kGui},
    {"编辑框6", 106, kField, nullptr, At(110, 390, 250, 25), "", kGui},
    {"复选框2", 602, kCheckBox, nullptr, At(23, 422, 337, 22), "自动保留英文、数字、引用和公式",
     kGui},
};

// The reason line, then the usual controls one line lower.
std::vector<ControlEntry> WithReasonLine() {
  std::vector<ControlEntry> table;
  table.push_back({"提示标签", 399, kCentredLabel, nullptr, At(12, 8, 350, 20),
                   kCredentialsMissingReason, kGui});
  for (ControlEntry control : kSettingsControls) {
    control.place.top += kReasonLineHeight;
    table.push_back(control);
  }
  return table;
}

// The growing part of the main window's layout.
constexpr int kBoxLeft = 8;
constexpr LayoutSize kFirstBoxSize{627, 93};
constexpr int kBoxTops[5] = {8, 104, 200, 296, 392};
constexpr int kGroupLeft = 640;
constexpr LayoutSize kGroupSize{70, 75};
constexpr int kGroupTops[5] = {35, 120, 210, 305, 405};
constexpr LayoutRect kFirstSettingsButton{644, 8, 63, 25};

int ExtraWidth(LayoutSize client) {
  return std::max(0, client.width - kMainFirstClient.width);
}

// The extra height above box `index`: the shares of the boxes before it. Each box gets a
// fifth, the rounding spread so that the shares add up to the whole.
int ExtraHeightAbove(int index, LayoutSize client) {
  const int extra = std::max(0, client.height - kMainFirstClient.height);
  return extra * index / 5;
}

LayoutRect BoxPlace(int index, LayoutSize client) {
  const int top = kBoxTops[index] + ExtraHeightAbove(index, client);
  const int height =
      kFirstBoxSize.height + ExtraHeightAbove(index + 1, client) - ExtraHeightAbove(index, client);
  return {kBoxLeft, top, kFirstBoxSize.width + ExtraWidth(client), height};
}

LayoutRect GroupPlace(int index, LayoutSize client) {
  return {kGroupLeft + ExtraWidth(client), kGroupTops[index] + ExtraHeightAbove(index, client),
          kGroupSize.width, kGroupSize.height};
}

bool InRange(int id, int base, int count) {
  return id > base && id <= base + count;
}

// The layout name of the main-window control with the id, or nothing.
std::string_view NameOf(int id) {
  const ControlEntry* control = FindControl(kMainControls, id);
  return control != nullptr ? std::string_view(control->name) : std::string_view();
}

}  // namespace

ControlTable MainControls() {
  return kMainControls;
}

ControlTable SettingsControls(SettingsReason reason) {
  if (reason == SettingsReason::kAsked)
    return kSettingsControls;
  static const std::vector<ControlEntry> withReason = WithReasonLine();
  return withReason;
}

LayoutSize SettingsOuterSize(SettingsReason reason) {
  if (reason == SettingsReason::kAsked)
    return kSettingsOuterSize;
  return {kSettingsOuterSize.width, kSettingsOuterSize.height + kReasonLineHeight};
}

const ControlEntry* FindControl(ControlTable table, std::string_view name) {
  for (const ControlEntry& control : table) {
    if (name == control.name)
      return &control;
  }
  return nullptr;
}

const ControlEntry* FindControl(ControlTable table, int id) {
  for (const ControlEntry& control : table) {
    if (control.id == id)
      return &control;
  }
  return nullptr;
}

std::optional<int> ControlId(ControlTable table, std::string_view name) {
  if (const ControlEntry* control = FindControl(table, name))
    return control->id;
  return std::nullopt;
}

LayoutRect PlaceInWindow(ControlTable table, const ControlEntry& control) {
  LayoutRect place = control.place;
  if (control.inside != nullptr) {
    if (const ControlEntry* group = FindControl(table, control.inside)) {
      place.left += group->place.left;
      place.top += group->place.top;
    }
  }
  return place;
}

LayoutRect MainPlace(const ControlEntry& control, LayoutSize client) {
  if (InRange(control.id, kMainBoxId, 5))
    return BoxPlace(control.id - kMainBoxId - 1, client);
  if (InRange(control.id, kMainGroupId, 5))
    return GroupPlace(control.id - kMainGroupId - 1, client);
  if (control.id == kMainButtonId + 6) {
    LayoutRect place = kFirstSettingsButton;
    place.left += ExtraWidth(client);
    return place;
  }
  LayoutRect place = control.place;
  if (control.inside != nullptr) {
    if (const ControlEntry* group = FindControl(kMainControls, control.inside)) {
      const LayoutRect groupPlace = MainPlace(*group, client);
      place.left += groupPlace.left;
      place.top += groupPlace.top;
    }
  }
  return place;
}

std::vector<std::string_view> ChoiceItems(const ControlEntry& control) {
  std::vector<std::string_view> items;
  std::string_view rest = control.text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    items.push_back(rest.substr(0, end));
    if (end == std::string_view::npos)
      break;
    rest.remove_prefix(end + 1);
  }
  return items;
}

std::string_view BoxName(int box) {
  return NameOf(kMainBoxId + box);
}

std::string_view CounterName(int box) {
  return NameOf(kMainLabelId + box);
}

std::string_view ShareName(int box) {
  return NameOf(kMainShareId + box);
}

std::string_view ButtonName(int button) {
  return NameOf(kMainButtonId + button);
}

}  // namespace sorvel::app

#include "app/control_table.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/version.h"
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
// button) and copy button. Under each result box, in a strip of the box's row, its reason line
// (what the version lost or repeated), never inside its text.
const ControlEntry kMainControls[] = {
    {"编辑框1", 101, kTextBox, nullptr, At(8, 8, 627, 93), kWelcomeText, kBox},
    {"分组框1", 401, kGroupBox, nullptr, At(640, 35, 70, 75), "原文", kGui},
    {"标签1", 301, kCentredLabel, "分组框1", At(4, 18, 60, 20), "0字", kGui},
    {"保留标签", 321, kCentredLabel, "分组框1", At(4, 35, 60, 12), "", kShare},
    {"按钮1", 201, kDefaultButton, "分组框1", At(12, 47, 45, 23), "修改", kGui},
    {"编辑框2", 102, kTextBox, nullptr, At(8, 104, 627, 79), "", kBox},
    {"原因标签2", 332, kLeftLabel, nullptr, At(8, 183, 627, 14), "", kShare},
    {"分组框2", 402, kGroupBox, nullptr, At(640, 120, 70, 75), "参考一", kGui},
    {"标签2", 302, kCentredLabel, "分组框2", At(4, 18, 60, 20), "0字", kGui},
    {"重合标签2", 312, kCentredLabel, "分组框2", At(4, 35, 60, 12), "", kShare},
    {"按钮2", 202, kButton, "分组框2", At(12, 47, 45, 23), "复制", kCopyButton},
    {"编辑框3", 103, kTextBox, nullptr, At(8, 200, 627, 79), "", kBox},
    {"原因标签3", 333, kLeftLabel, nullptr, At(8, 279, 627, 14), "", kShare},
    {"分组框3", 403, kGroupBox, nullptr, At(640, 210, 70, 75), "参考二", kGui},
    {"标签3", 303, kCentredLabel, "分组框3", At(4, 18, 60, 20), "0字", kGui},
    {"重合标签3", 313, kCentredLabel, "分组框3", At(4, 35, 60, 12), "", kShare},
    {"按钮3", 203, kButton, "分组框3", At(12, 47, 45, 23), "复制", kCopyButton},
    {"编辑框4", 104, kTextBox, nullptr, At(8, 296, 627, 79), "", kBox},
    {"原因标签4", 334, kLeftLabel, nullptr, At(8, 375, 627, 14), "", kShare},
    {"分组框4", 404, kGroupBox, nullptr, At(640, 305, 70, 75), "参考三", kGui},
    {"标签4", 304, kCentredLabel, "分组框4", At(4, 18, 60, 20), "0字", kGui},
    {"重合标签4", 314, kCentredLabel, "分组框4", At(4, 35, 60, 12), "", kShare},
    {"按钮4", 204, kButton, "分组框4", At(12, 47, 45, 23), "复制", kCopyButton},
    {"编辑框5", 105, kTextBox, nullptr, At(8, 392, 627, 79), "", kBox},
    {"原因标签5", 335, kLeftLabel, nullptr, At(8, 471, 627, 14), "", kShare},
    {"分组框5", 405, kGroupBox, nullptr, At(640, 405, 70, 75), "参考四", kGui},
    {"标签5", 305, kCentredLabel, "分组框5", At(4, 18, 60, 20), "0字", kGui},
    {"重合标签5", 315, kCentredLabel, "分组框5", At(4, 35, 60, 12), "", kShare},
    {"按钮5", 205, kButton, "分组框5", At(12, 47, 45, 23), "复制", kCopyButton},
    // 参考五（逐句择优）: the results' best sentences; its group box is as tall as the box, for
    // the line that names it.
    {"编辑框6", 106, kTextBox, nullptr, At(8, 488, 627, 79), "", kBox},
    {"原因标签6", 336, kLeftLabel, nullptr, At(8, 567, 627, 14), "", kShare},
    {"分组框6", 406, kGroupBox, nullptr, At(640, 488, 70, 93), "参考五", kGui},
    {"标签7", 307, kCentredLabel, "分组框6", At(4, 24, 60, 14), "逐句择优", kGui},
    {"标签6", 306, kCentredLabel, "分组框6", At(4, 38, 60, 16), "0字", kGui},
    {"重合标签6", 316, kCentredLabel, "分组框6", At(4, 54, 60, 12), "", kShare},
    {"按钮7", 207, kButton, "分组框6", At(12, 67, 45, 23), "复制", kCopyButton},
    {"按钮6", 206, kButton, nullptr, At(644, 8, 63, 25), "参数设置", kGui},
    // 历史: in the free strip between 参考三's and 参考四's group boxes, at their right edge.
    {"按钮8", 208, kButton, nullptr, At(644, 381, 63, 23), "历史", kGui},
    // The chapter's row, in the strip along the bottom: it follows the window's bottom edge,
    // and the bar takes the extra width.
    {"按钮9", 209, kButton, nullptr, At(8, 585, 75, 23), "打开文档…", kGui},
    {"按钮10", 210, kButton, nullptr, At(87, 585, 65, 23), "关闭文档", kGui},
    {"按钮11", 211, kButton, nullptr, At(156, 585, 65, 23), "保存文档", kGui},
    {"进度标签", 322, kLeftLabel, nullptr, At(228, 585, 200, 23), "", kGui},
    {"进度条1", 901, kProgressBar, nullptr, At(430, 588, 205, 17), "", kGui},
};

// The settings window, as a student reads it: the title at the top, then one group box per
// subject, each row of a group at kRowPitch below the one above; the version at the bottom
// left and the buttons at the bottom right. Table order is the tab order: down the groups,
// left to right along a row, the buttons last.
//
// A group grows by a row: add the row's controls inside it and one kRowPitch to its height
// (its *Rows count); the groups below it, the bottom line and the window's size follow.
constexpr int kWindowMargin = 10;
constexpr int kClientWidth = 506;
constexpr int kGroupBoxLeft = kWindowMargin;
constexpr int kGroupBoxWidth = kClientWidth - 2 * kWindowMargin;
constexpr int kGroupGap = 6;
constexpr int kRowPitch = 27;
constexpr int kRowHeight = 24;
constexpr int kFirstRowTop = 20;    // below the group box's caption
constexpr int kGroupBottomPad = 6;  // below its last row

// Columns inside a group box: the row's caption, then its field; a secret field leaves room
// on its right for its 显示 box and the row's button. A line (a check box, a use line) spans
// the group's width.
constexpr int kCaptionLeft = 10;
constexpr int kCaptionWidth = 90;
constexpr int kFieldLeft = 104;
constexpr int kInnerRight = kGroupBoxWidth - kCaptionLeft;
constexpr int kFieldWidth = kInnerRight - kFieldLeft;
constexpr int kShortFieldWidth = 210;
constexpr int kRevealLeft = kFieldLeft + kShortFieldWidth + 4;
constexpr int kRevealWidth = 50;
constexpr int kRowButtonLeft = kRevealLeft + kRevealWidth + 4;
constexpr int kRowButtonWidth = kInnerRight - kRowButtonLeft;
constexpr int kLineWidth = kInnerRight - kCaptionLeft;

constexpr int RowTop(int row) {
  return kFirstRowTop + row * kRowPitch;
}

constexpr int GroupHeight(int rows) {
  return RowTop(rows) - (kRowPitch - kRowHeight) + kGroupBottomPad;
}

constexpr int kTitleTop = kWindowMargin;
constexpr int kBaiduRows = 5;  // APPID; KEY, 显示, 一键申请; edition; beyond free; use
constexpr int kBaiduTop = kTitleTop + kRowHeight + kGroupGap;
constexpr int kSecondRows = 4;  // service; SecretId; SecretKey, 显示, 获取腾讯云密钥; use
constexpr int kSecondTop = kBaiduTop + GroupHeight(kBaiduRows) + kGroupGap;
// 保留词语; a row left for its one-line hint; 自动保留…; 保存历史记录 with 清空历史 beside it.
constexpr int kKeepRows = 4;
constexpr int kKeepTop = kSecondTop + GroupHeight(kSecondRows) + kGroupGap;
constexpr int kBottomLineTop = kKeepTop + GroupHeight(kKeepRows) + kWindowMargin;
constexpr int kBottomButtonWidth = 90;
constexpr int kBottomButtonHeight = 26;
constexpr int kCancelLeft = kGroupBoxLeft + kGroupBoxWidth - kBottomButtonWidth;
constexpr int kSaveLeft = kCancelLeft - 6 - kBottomButtonWidth;
constexpr int kClientHeight = kBottomLineTop + kBottomButtonHeight + kWindowMargin;
// A fixed frame of 3 pixels a side and a caption of 22, as the layout was made for.
constexpr LayoutSize kSettingsOuter{kClientWidth + 6, kClientHeight + 28};

constexpr LayoutRect Caption(int row) {
  return At(kCaptionLeft, RowTop(row), kCaptionWidth, kRowHeight);
}
constexpr LayoutRect Field(int row) {
  return At(kFieldLeft, RowTop(row), kFieldWidth, kRowHeight);
}
constexpr LayoutRect ShortField(int row) {
  return At(kFieldLeft, RowTop(row), kShortFieldWidth, kRowHeight);
}
constexpr LayoutRect Reveal(int row) {
  return At(kRevealLeft, RowTop(row), kRevealWidth, kRowHeight);
}
// A push button is a little taller than a field, centred on the row.
constexpr LayoutRect RowButton(int row) {
  return At(kRowButtonLeft, RowTop(row) - 1, kRowButtonWidth, kRowHeight + 2);
}
constexpr LayoutRect Line(int row) {
  return At(kCaptionLeft, RowTop(row), kLineWidth, kRowHeight);
}
// A check box with a row button to its right.
constexpr LayoutRect HalfLine(int row) {
  return At(kCaptionLeft, RowTop(row), kRowButtonLeft - 4 - kCaptionLeft, kRowHeight);
}
constexpr LayoutRect Group(int top, int rows) {
  return At(kGroupBoxLeft, top, kGroupBoxWidth, GroupHeight(rows));
}

const ControlEntry kSettingsControls[] = {
    {"标签3", 303, kLeftLabel, nullptr,
     At(kGroupBoxLeft + kCaptionLeft, kTitleTop, kCaptionWidth, kRowHeight), "程序标题：", kGui},
    {"编辑框3", 103, kField, nullptr,
     At(kGroupBoxLeft + kFieldLeft, kTitleTop, kFieldWidth, kRowHeight), "", kGui},
    // The Baidu account: its credentials, the page where they are applied for, its edition,
    // the free-amount guard and this month's use.
    {"分组框1", 401, kGroupBox, nullptr, Group(kBaiduTop, kBaiduRows), "百度翻译", kGui},
    {"标签1", 301, kLeftLabel, "分组框1", Caption(0), "APPID：", kGui},
    {"编辑框1", 101, kField, "分组框1", Field(0), "", kGui},
    {"标签2", 302, kLeftLabel, "分组框1", Caption(1), " KEY：", kGui},
    {"编辑框2", 102, kSecretField, "分组框1", ShortField(1), "", kGui},
    {"显示框1", 701, kRevealToggle, "分组框1", Reveal(1), "显示", kGui},
    {"按钮1", 201, kButton, "分组框1", RowButton(1), "一键申请", kGui},
    {"标签4", 304, kLeftLabel, "分组框1", Caption(2), "版本：", kGui},
    {"选择框1", 501, kChoice, "分组框1", ShortField(2), "标准版\n高级版\n尊享版", kGui},
    {"复选框1", 601, kCheckBox, "分组框1", Line(3), "超出免费额度后继续（按百度标准计费）", kGui},
    {"标签5", 305, kLeftLabel, "分组框1", Line(4), "", kGui},
    // The service beside Baidu, the Tencent Cloud key pair and Tencent's use.
    {"分组框2", 402, kGroupBox, nullptr, Group(kSecondTop, kSecondRows), "第二翻译服务", kGui},
    {"标签6", 306, kLeftLabel, "分组框2", Caption(0), "服务：", kGui},
    {"选择框2", 502, kChoice, "分组框2", ShortField(0), "搜狗翻译（无需密钥）\n腾讯云机器翻译",
     kGui},
    {"标签7", 307, kLeftLabel, "分组框2", Caption(1), "SecretId：", kGui},
    {"编辑框4", 104, kField, "分组框2", Field(1), "", kGui},
    {"标签8", 308, kLeftLabel, "分组框2", Caption(2), "SecretKey：", kGui},
    {"编辑框5", 105, kSecretField, "分组框2", ShortField(2), "", kGui},
    {"显示框2", 702, kRevealToggle, "分组框2", Reveal(2), "显示", kGui},
    {"按钮3", 203, kButton, "分组框2", RowButton(2), "获取腾讯云密钥", kGui},
    {"标签9", 309, kLeftLabel, "分组框2", Line(3), "", kGui},
    // What must come back from the round trips as typed, and what the program keeps of the
    // user's texts.
    {"分组框3", 403, kGroupBox, nullptr, Group(kKeepTop, kKeepRows), "保留与隐私", kGui},
    {"标签10", 310, kLeftLabel, "分组框3", Caption(0), "保留词语：", kGui},
    {"编辑框6", 106, kField, "分组框3", Field(0), "", kGui},
    {"标签11", 312, kLeftLabel, "分组框3", Field(1), kKeepTermsHint, kShare},
    {"复选框2", 602, kCheckBox, "分组框3", Line(2), "自动保留英文、数字、引用和公式", kGui},
    {"复选框3", 603, kCheckBox, "分组框3", HalfLine(3), "保存历史记录", kGui},
    {"按钮5", 205, kButton, "分组框3", RowButton(3), "清空历史", kGui},
    // The bottom line: the program's version, small, at the left; the buttons at the right.
    {"版本标签", 311, kLeftLabel, nullptr,
     At(kGroupBoxLeft + kCaptionLeft, kBottomLineTop + 4, kSaveLeft - 30, kBottomButtonHeight - 8),
     kVersionLine, kShare},
    {"按钮2", 202, kDefaultButton, nullptr,
     At(kSaveLeft, kBottomLineTop, kBottomButtonWidth, kBottomButtonHeight), "保存设置", kGui},
    {"按钮4", 204, kButton, nullptr,
     At(kCancelLeft, kBottomLineTop, kBottomButtonWidth, kBottomButtonHeight), "取消", kGui},
};

// The reason line, then the usual controls one line lower (what sits in a group box moves
// with it).
std::vector<ControlEntry> WithReasonLine() {
  std::vector<ControlEntry> table;
  table.push_back({"提示标签", 399, kCentredLabel, nullptr,
                   At(kWindowMargin, 8, kGroupBoxWidth, kReasonLineHeight - 6),
                   kCredentialsMissingReason, kGui});
  for (ControlEntry control : kSettingsControls) {
    if (control.inside == nullptr)
      control.place.top += kReasonLineHeight;
    table.push_back(control);
  }
  return table;
}

// The growing part of the main window's layout.
constexpr int kBoxLeft = 8;
constexpr LayoutSize kFirstBoxSize{627, 93};
constexpr int kBoxTops[kMainBoxes] = {8, 104, 200, 296, 392, 488};
constexpr int kGroupLeft = 640;
constexpr int kGroupWidth = 70;
constexpr int kGroupTops[kMainBoxes] = {35, 120, 210, 305, 405, 488};
constexpr int kGroupHeights[kMainBoxes] = {75, 75, 75, 75, 75, 93};
constexpr LayoutRect kFirstSettingsButton{644, 8, 63, 25};
constexpr LayoutRect kFirstHistoryButton{644, 381, 63, 23};
// The history button keeps its place just above the group box of this box (参考四).
constexpr int kHistoryButtonBelowBox = 4;
constexpr int kProgressBarId = 901;

bool InChapterStrip(int id) {
  return (id > kMainButtonId + kMainHistoryButton &&
          id <= kMainButtonId + kMainSaveDocumentButton) ||
         id == 322 || id == kProgressBarId;
}

// A control of the chapter's strip: at the same distance from the bottom edge as in the first
// client area; the bar grows with the width.
LayoutRect StripPlace(const ControlEntry& control, LayoutSize client, bool fifthResult) {
  LayoutRect place = control.place;
  place.top +=
      std::max(client.height, MainFirstClient(fifthResult).height) - kMainFirstClient.height;
  if (control.id == kProgressBarId)
    place.width += std::max(0, client.width - kMainFirstClient.width);
  return place;
}

int ExtraWidth(LayoutSize client) {
  return std::max(0, client.width - kMainFirstClient.width);
}

int BoxesShown(bool fifthResult) {
  return fifthResult ? kMainBoxes : kMainBoxes - 1;
}

// The extra height above box `index`: the shares of the boxes before it. Each box shown gets
// an even share, the rounding spread so that the shares add up to the whole.
int ExtraHeightAbove(int index, LayoutSize client, bool fifthResult) {
  const int extra = std::max(0, client.height - MainFirstClient(fifthResult).height);
  const int boxes = BoxesShown(fifthResult);
  return extra * std::min(index, boxes) / boxes;
}

// The box's row: the box, and for a result box its reason strip at the bottom.
LayoutRect RowPlace(int index, LayoutSize client, bool fifthResult) {
  const int top = kBoxTops[index] + ExtraHeightAbove(index, client, fifthResult);
  const int height = kFirstBoxSize.height + ExtraHeightAbove(index + 1, client, fifthResult) -
                     ExtraHeightAbove(index, client, fifthResult);
  return {kBoxLeft, top, kFirstBoxSize.width + ExtraWidth(client), height};
}

LayoutRect BoxPlace(int index, LayoutSize client, bool fifthResult) {
  LayoutRect place = RowPlace(index, client, fifthResult);
  if (index > 0)
    place.height -= kReasonStripHeight;
  return place;
}

LayoutRect ReasonPlace(int index, LayoutSize client, bool fifthResult) {
  LayoutRect place = RowPlace(index, client, fifthResult);
  place.top += place.height - kReasonStripHeight;
  place.height = kReasonStripHeight;
  return place;
}

LayoutRect GroupPlace(int index, LayoutSize client, bool fifthResult) {
  return {kGroupLeft + ExtraWidth(client),
          kGroupTops[index] + ExtraHeightAbove(index, client, fifthResult), kGroupWidth,
          kGroupHeights[index]};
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
    return kSettingsOuter;
  return {kSettingsOuter.width, kSettingsOuter.height + kReasonLineHeight};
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

const ControlEntry* DefaultButton(ControlTable table) {
  for (const ControlEntry& control : table) {
    if (control.kind == ControlKind::kDefaultButton)
      return &control;
  }
  return nullptr;
}

const ControlEntry* RevealedField(ControlTable table, const ControlEntry& toggle) {
  if (toggle.kind != ControlKind::kRevealToggle)
    return nullptr;
  for (std::size_t i = 1; i < table.size(); ++i) {
    if (&table[i] == &toggle || table[i].id == toggle.id)
      return table[i - 1].kind == ControlKind::kSecretField ? &table[i - 1] : nullptr;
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

LayoutSize MainFirstClient(bool fifthResult) {
  return fifthResult ? kMainFirstClient : kMainFirstClientWithoutFifth;
}

LayoutSize MainOuterSize(bool fifthResult) {
  return fifthResult ? kMainOuterSize : kMainOuterSizeWithoutFifth;
}

bool InFifthResultRow(const ControlEntry& control) {
  const std::string_view group = GroupName(kMainBoxes);
  return control.id == kMainBoxId + kMainBoxes || control.id == kMainReasonId + kMainBoxes ||
         control.name == group || (control.inside != nullptr && control.inside == group);
}

LayoutRect MainPlace(const ControlEntry& control, LayoutSize client, bool fifthResult) {
  if (InRange(control.id, kMainBoxId, kMainBoxes))
    return BoxPlace(control.id - kMainBoxId - 1, client, fifthResult);
  if (InRange(control.id, kMainGroupId, kMainBoxes))
    return GroupPlace(control.id - kMainGroupId - 1, client, fifthResult);
  if (InRange(control.id, kMainReasonId + 1, kMainBoxes - 1))
    return ReasonPlace(control.id - kMainReasonId - 1, client, fifthResult);
  if (control.id == kMainButtonId + kMainSettingsButton) {
    LayoutRect place = kFirstSettingsButton;
    place.left += ExtraWidth(client);
    return place;
  }
  if (InChapterStrip(control.id))
    return StripPlace(control, client, fifthResult);
  if (control.id == kMainButtonId + kMainHistoryButton) {
    LayoutRect place = kFirstHistoryButton;
    place.left += ExtraWidth(client);
    place.top += ExtraHeightAbove(kHistoryButtonBelowBox, client, fifthResult);
    return place;
  }
  LayoutRect place = control.place;
  if (control.inside != nullptr) {
    if (const ControlEntry* group = FindControl(kMainControls, control.inside)) {
      const LayoutRect groupPlace = MainPlace(*group, client, fifthResult);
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

std::string_view GroupName(int box) {
  return NameOf(kMainGroupId + box);
}

std::string_view ReasonName(int box) {
  return box >= 2 ? NameOf(kMainReasonId + box) : std::string_view();
}

int CopyButtonOf(int box) {
  if (box >= 2 && box <= 5)
    return box;
  return box == kMainBoxes ? kMainSettingsButton + 1 : 0;
}

int BoxOfCopyButton(int button) {
  if (button >= 2 && button <= 5)
    return button;
  return button == kMainSettingsButton + 1 ? kMainBoxes : 0;
}

std::string_view CopyButtonName(int box) {
  const int button = CopyButtonOf(box);
  return button != 0 ? ButtonName(button) : std::string_view();
}

}  // namespace sorvel::app

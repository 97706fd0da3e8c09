#pragma once
// Both windows' controls as one table each: layout name, control id, kind, place in layout
// pixels (96 DPI) and text. The Qt and the Win32 window build their controls from these
// tables, in table order (which is also the tab order), and their tests compare against them,
// so a control is placed and named in one place only.
//
// A control that sits inside a group box gives its place relative to that group box, as the
// layout does. The main window can grow: its boxes, group boxes and 参数设置 follow the client
// size (MainPlace); everything else keeps its place.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace sorvel::app {

enum class ControlKind {
  kTextBox,        // multi-line box: wraps, vertical scroll bar, Enter is a line break
  kField,          // single-line edit box
  kButton,         // push button
  kDefaultButton,  // the push button that Enter fires
  kGroupBox,
  kCentredLabel,  // one line, centred both ways
  kLeftLabel,     // one line, left-aligned, centred vertically
  kChoice,        // a drop-down list to choose one of its items; `text` holds the items, one
                  // per line ('\n' between them); `place` is its closed size
  kCheckBox,      // a box to tick, with its caption to the right
  kSecretField,   // single-line edit box whose text shows as dots
  kRevealToggle,  // a small box to tick, captioned 显示, beside the kSecretField just before it
                  // in the table: ticked, that field's text shows in the clear
  kProgressBar,   // a horizontal bar that fills from the left as a chapter gets done
};

enum class FontRole {
  kBox,         // the text boxes: "宋体" 9 pt
  kGui,         // the default GUI font
  kCopyButton,  // the copy buttons: the default face, 12 pixels high
  kShare,       // the overlap shares: 11 pixels high
};

struct LayoutSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const LayoutSize&, const LayoutSize&) = default;
};

struct LayoutRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const LayoutRect&, const LayoutRect&) = default;
};

struct ControlEntry {
  const char* name;  // the layout name (UTF-8), e.g. "编辑框1": the control's object name
  int id;            // the control id of the Win32 window
  ControlKind kind;
  const char* inside;  // the group box it sits in, or nullptr for the window
  LayoutRect place;    // relative to `inside`
  const char* text;    // UTF-8
  FontRole font;
};

using ControlTable = std::span<const ControlEntry>;

// Why the settings window opens: asked for through 参数设置, or because 修改 found no APPID and
// key, which the window then says in a line above the fields. The window grows by that line
// at the top; everything else keeps its place below it.
enum class SettingsReason { kAsked, kCredentialsMissing };

// The main window's boxes: the source, 参考一..四 and 参考五（逐句择优）.
inline constexpr int kMainBoxes = 6;
// The button that opens the settings (按钮6); 按钮7 copies 参考五; 按钮8 opens the 历史 list.
inline constexpr int kMainSettingsButton = 6;
inline constexpr int kMainHistoryButton = 8;
// The chapter's row: 按钮9 打开文档…, 按钮10 关闭文档, 按钮11 保存文档, the line that says how far
// the chapter has got (进度标签) and its bar (进度条1).
inline constexpr int kMainOpenDocumentButton = 9;
inline constexpr int kMainCloseDocumentButton = 10;
inline constexpr int kMainSaveDocumentButton = 11;
inline constexpr char kProgressBarName[] = "进度条1";
inline constexpr char kProgressLabelName[] = "进度标签";

// The outer sizes the windows were laid out for, frame and caption included, and the main
// window's first (and smallest) client area. The main window's fifth result adds a row below
// the four (it still fits a 1366 x 768 screen); without it the window is as before.
// Below the results, a strip along the bottom holds the chapter's row: 打开文档…, 关闭文档,
// 保存文档, the progress line and the progress bar.
inline constexpr LayoutSize kMainOuterSize{721, 642};
inline constexpr LayoutSize kMainFirstClient{715, 614};
inline constexpr LayoutSize kMainOuterSizeWithoutFifth{721, 546};
inline constexpr LayoutSize kMainFirstClientWithoutFifth{715, 518};
// The line at the top of the settings window that says why it opened.
inline constexpr int kReasonLineHeight = 26;

// Ids of the main window: 编辑框1..6 are 101..106, 按钮1..11 201..211, 标签1..7 301..307,
// 重合标签2..6 (the overlap shares of 编辑框2..6) 312..316, 原因标签2..6 (their reason lines)
// 332..336, 分组框1..6 401..406, 进度标签 322, 进度条1 901.
inline constexpr int kMainBoxId = 100;     // + box number
inline constexpr int kMainButtonId = 200;  // + button number
inline constexpr int kMainLabelId = 300;   // + label number
inline constexpr int kMainShareId = 310;   // + box number
inline constexpr int kMainGroupId = 400;   // + group number
inline constexpr int kMainReasonId = 330;  // + box number
// The strip at the bottom of a result box's row that holds its reason line.
inline constexpr int kReasonStripHeight = 14;

ControlTable MainControls();
// The settings window: 程序标题 at the top, then the group boxes 分组框1 百度翻译, 分组框2
// 第二翻译服务 and 分组框3 保留与隐私 with their rows, then the version line at the bottom left
// and 保存设置 and 取消 at the bottom right.
ControlTable SettingsControls(SettingsReason reason = SettingsReason::kAsked);
// Its outer size, frame and caption included; it fits a 1366 x 768 screen at 125 %.
LayoutSize SettingsOuterSize(SettingsReason reason);

const ControlEntry* FindControl(ControlTable table, std::string_view name);
const ControlEntry* FindControl(ControlTable table, int id);
std::optional<int> ControlId(ControlTable table, std::string_view name);
// The button Enter clicks when the focused control does not take the key itself (a box takes
// it as a line break, a focused button clicks itself): the table's default button.
const ControlEntry* DefaultButton(ControlTable table);

// The control's place in the window's client area, in layout pixels, at the layout's size.
LayoutRect PlaceInWindow(ControlTable table, const ControlEntry& control);

// A main-window control's place in a client area of `client` (a smaller one counts as the
// first): extra width goes to the boxes, extra height is shared evenly by those shown (a
// result box's reason line keeps its strip at the bottom of the box's row); each
// group box and 参数设置 keep their place beside their box, to its right, at the same height
// relative to the box's top; what sits in a group box moves with it. Without the fifth
// result its row is not shown and the other controls stand as with it.
LayoutRect MainPlace(const ControlEntry& control, LayoutSize client, bool fifthResult = true);
LayoutSize MainFirstClient(bool fifthResult);
LayoutSize MainOuterSize(bool fifthResult);
// 编辑框6, 分组框6 and what sits in it.
bool InFifthResultRow(const ControlEntry& control);

// The kSecretField a kRevealToggle shows in the clear (the control just before it in the
// table), or null for any other control.
const ControlEntry* RevealedField(ControlTable table, const ControlEntry& toggle);

// The items of a kChoice control, in order.
std::vector<std::string_view> ChoiceItems(const ControlEntry& control);

// The layout names of the main window's controls by number, e.g. BoxName(2) is "编辑框2".
std::string_view BoxName(int box);
std::string_view CounterName(int box);
std::string_view ShareName(int box);  // 重合标签2..6
std::string_view ButtonName(int button);
std::string_view GroupName(int box);
// 原因标签2..6: the reason line under 编辑框2..6 ("未能保留：…"); empty for the source box.
std::string_view ReasonName(int box);
// The copy button of a result box: 按钮2..5 for 编辑框2..5, 按钮7 for 编辑框6; 0 for none.
int CopyButtonOf(int box);
// The result box a copy button copies, or 0.
int BoxOfCopyButton(int button);
std::string_view CopyButtonName(int box);

}  // namespace sorvel::app

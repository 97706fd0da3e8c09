// The tables both windows build their controls from, and the main window's growing layout.

#include "app/control_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace sorvel::app {
namespace {

TEST(ControlTable, NamesAndIdsAreUniqueAndEveryGroupExists) {
  for (const ControlTable table : {MainControls(), SettingsControls(SettingsReason::kAsked),
                                   SettingsControls(SettingsReason::kCredentialsMissing)}) {
    std::set<std::string> names;
    std::set<int> ids;
    for (const ControlEntry& control : table) {
      EXPECT_TRUE(names.insert(control.name).second) << control.name;
      EXPECT_TRUE(ids.insert(control.id).second) << control.name;
      if (control.inside != nullptr) {
        const ControlEntry* group = FindControl(table, control.inside);
        ASSERT_NE(group, nullptr) << control.name;
        EXPECT_EQ(group->kind, ControlKind::kGroupBox);
      }
    }
  }
}

TEST(ControlTable, NumberedNamesFindTheirControls) {
  EXPECT_EQ(BoxName(1), "编辑框1");
  EXPECT_EQ(BoxName(5), "编辑框5");
  EXPECT_EQ(CounterName(3), "标签3");
  EXPECT_EQ(ShareName(2), "重合标签2");
  EXPECT_EQ(ShareName(1), "");  // the source box has no share
  EXPECT_EQ(ButtonName(6), "按钮6");
  EXPECT_EQ(BoxName(6), "编辑框6");
  EXPECT_EQ(ShareName(6), "重合标签6");
  EXPECT_EQ(BoxName(7), "");
  EXPECT_EQ(ControlId(MainControls(), "按钮1"), kMainButtonId + 1);
  // 按钮6 is 参数设置, so 参考五's copy button is 按钮7.
  const struct {
    int box;
    const char* button;
  } copies[] = {{1, ""}, {2, "按钮2"}, {5, "按钮5"}, {6, "按钮7"}, {7, ""}};
  for (const auto& copy : copies) {
    EXPECT_EQ(CopyButtonName(copy.box), copy.button) << copy.box;
    if (*copy.button != '\0') {
      EXPECT_EQ(BoxOfCopyButton(CopyButtonOf(copy.box)), copy.box);
    }
  }
  EXPECT_EQ(BoxOfCopyButton(6), 0);
  EXPECT_EQ(BoxOfCopyButton(1), 0);
}

// The chapter's row along the bottom edge.
bool IsChapterStrip(std::string_view name) {
  return name == "按钮9" || name == "按钮10" || name == "按钮11" || name == "进度标签" ||
         name == "进度条1";
}

TEST(ControlTable, TheFifthResultIsOneMoreRowThatFitsASmallScreen) {
  std::set<std::string> row;
  for (const ControlEntry& control : MainControls()) {
    if (InFifthResultRow(control))
      row.insert(control.name);
  }
  EXPECT_EQ(row, (std::set<std::string>{"编辑框6", "原因标签6", "分组框6", "标签6", "标签7",
                                        "重合标签6", "按钮7"}));
  EXPECT_EQ(FindControl(MainControls(), "分组框6")->text, std::string_view("参考五"));
  EXPECT_EQ(FindControl(MainControls(), "标签7")->text, std::string_view("逐句择优"));
  // 1366 x 768 less a taskbar of 48 pixels.
  EXPECT_LE(kMainOuterSize.width, 1366);
  EXPECT_LE(kMainOuterSize.height, 768 - 48);
  EXPECT_EQ(MainOuterSize(false).height, MainOuterSize(true).height - 96);
  EXPECT_EQ(MainFirstClient(false).height, MainFirstClient(true).height - 96);
  // Without it, the rest stands where it stood, and the chapter's strip along the bottom edge
  // comes up by the row.
  for (const ControlEntry& control : MainControls()) {
    if (IsChapterStrip(control.name)) {
      LayoutRect raised = MainPlace(control, kMainFirstClient);
      raised.top -= 96;
      EXPECT_EQ(MainPlace(control, MainFirstClient(false), false), raised) << control.name;
    } else if (!InFifthResultRow(control)) {
      EXPECT_EQ(MainPlace(control, MainFirstClient(false), false),
                MainPlace(control, kMainFirstClient))
          << control.name;
    }
  }
}

TEST(ControlTable, AChoiceHoldsOneItemPerLine) {
  const ControlEntry choice{"选择",        1, ControlKind::kChoice, nullptr, {}, "甲\n乙乙\n丙",
                            FontRole::kGui};
  EXPECT_EQ(ChoiceItems(choice), (std::vector<std::string_view>{"甲", "乙乙", "丙"}));
  const ControlEntry single{"选择", 1,          ControlKind::kChoice, nullptr,
                            {},     "只有一项", FontRole::kGui};
  EXPECT_EQ(ChoiceItems(single), (std::vector<std::string_view>{"只有一项"}));
}

// The key and the SecretKey are the secret fields, each with its 显示 box right after it (in
// tab order too) and beside it; nothing else is hidden.
TEST(ControlTable, EachSecretFieldHasItsRevealBoxBesideIt) {
  for (const ControlTable table : {SettingsControls(SettingsReason::kAsked),
                                   SettingsControls(SettingsReason::kCredentialsMissing)}) {
    std::vector<std::string> secrets;
    for (const ControlEntry& control : table) {
      if (control.kind == ControlKind::kSecretField)
        secrets.emplace_back(control.name);
      if (control.kind != ControlKind::kRevealToggle) {
        EXPECT_EQ(RevealedField(table, control), nullptr) << control.name;
        continue;
      }
      EXPECT_STREQ(control.text, "显示");
      const ControlEntry* field = RevealedField(table, control);
      ASSERT_NE(field, nullptr) << control.name;
      EXPECT_EQ(field->place.top, control.place.top) << control.name;
      EXPECT_LE(field->place.left + field->place.width, control.place.left) << control.name;
    }
    EXPECT_EQ(secrets, (std::vector<std::string>{"编辑框2", "编辑框5"}));
    EXPECT_EQ(FindControl(table, "编辑框1")->kind, ControlKind::kField);
    EXPECT_EQ(FindControl(table, "编辑框4")->kind, ControlKind::kField);
  }
}

TEST(ControlTable, TheReasonLineMovesEverythingDownByOneLine) {
  const ControlTable asked = SettingsControls(SettingsReason::kAsked);
  const ControlTable missing = SettingsControls(SettingsReason::kCredentialsMissing);
  EXPECT_EQ(FindControl(asked, "提示标签"), nullptr);
  ASSERT_NE(FindControl(missing, "提示标签"), nullptr);
  EXPECT_EQ(&missing[0], FindControl(missing, "提示标签"));  // at the top, in tab order too
  for (const ControlEntry& control : asked) {
    const ControlEntry* moved = FindControl(missing, control.name);
    ASSERT_NE(moved, nullptr) << control.name;
    LayoutRect expected = PlaceInWindow(asked, control);
    expected.top += kReasonLineHeight;
    EXPECT_EQ(PlaceInWindow(missing, *moved), expected) << control.name;
  }
  EXPECT_EQ(SettingsOuterSize(SettingsReason::kCredentialsMissing).height,
            SettingsOuterSize(SettingsReason::kAsked).height + kReasonLineHeight);
}

bool Overlap(const LayoutRect& a, const LayoutRect& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

bool Contains(const LayoutRect& outer, const LayoutRect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top &&
         inner.left + inner.width <= outer.left + outer.width &&
         inner.top + inner.height <= outer.top + outer.height;
}

// The client area of a window of the outer size: a 3-pixel fixed frame and a 22-pixel caption.
LayoutRect ClientOf(LayoutSize outer) {
  return {0, 0, outer.width - 6, outer.height - 28};
}

// The settings window as a student reads it, top to bottom and in tab order: the title, one
// group box per subject with its rows, the buttons at the end.
TEST(ControlTable, TheSettingsWindowIsGroupedByService) {
  const struct {
    const char* group;  // null: the window itself
    std::vector<std::string> controls;
  } expected[] = {
      {nullptr, {"标签3", "编辑框3"}},
      {"百度翻译",
       {"标签1", "编辑框1", "标签2", "编辑框2", "显示框1", "按钮1", "标签4", "选择框1", "复选框1",
        "标签5"}},
      {"第二翻译服务",
       {"标签6", "选择框2", "标签7", "编辑框4", "标签8", "编辑框5", "显示框2", "按钮3", "标签9"}},
      {"保留与隐私", {"标签10", "编辑框6", "标签11", "复选框2", "复选框3", "按钮5"}},
      {nullptr, {"版本标签", "按钮2", "按钮4"}},
  };
  std::vector<std::string> inOrder;
  for (const auto& part : expected) {
    const ControlEntry* group = nullptr;
    if (part.group != nullptr) {
      for (const ControlEntry& control : SettingsControls()) {
        if (control.kind == ControlKind::kGroupBox && std::string_view(control.text) == part.group)
          group = &control;
      }
      ASSERT_NE(group, nullptr) << part.group;
      inOrder.emplace_back(group->name);
    }
    for (const std::string& name : part.controls) {
      const ControlEntry* control = FindControl(SettingsControls(), name);
      ASSERT_NE(control, nullptr) << name;
      EXPECT_EQ(control->inside == nullptr ? std::string() : std::string(control->inside),
                group == nullptr ? std::string() : std::string(group->name))
          << name;
      inOrder.push_back(name);
    }
  }
  std::vector<std::string> table;
  for (const ControlEntry& control : SettingsControls())
    table.emplace_back(control.name);
  EXPECT_EQ(table, inOrder);
  EXPECT_STREQ(FindControl(SettingsControls(), "按钮2")->text, "保存设置");
  EXPECT_STREQ(FindControl(SettingsControls(), "按钮4")->text, "取消");
  EXPECT_EQ(DefaultButton(SettingsControls())->name, std::string_view("按钮2"));
}

int Middle(const LayoutRect& place) {
  return place.top + place.height / 2;
}

// Reading down the window follows the table: each control on the row of the one before and
// right of it, or on a lower row; every row inside its group box, the groups stacked, nothing
// covering anything else, and 保存设置 and 取消 at the bottom right with the version line at
// their left.
TEST(ControlTable, TheSettingsLayoutReadsTopToBottom) {
  for (const SettingsReason reason :
       {SettingsReason::kAsked, SettingsReason::kCredentialsMissing}) {
    SCOPED_TRACE(reason == SettingsReason::kAsked ? "asked" : "credentials missing");
    const ControlTable table = SettingsControls(reason);
    const LayoutRect client = ClientOf(SettingsOuterSize(reason));
    std::optional<LayoutRect> before;  // the control before in reading order
    for (const ControlEntry& control : table) {
      SCOPED_TRACE(control.name);
      const LayoutRect place = PlaceInWindow(table, control);
      EXPECT_TRUE(Contains(client, place));
      const ControlEntry* group =
          control.inside != nullptr ? FindControl(table, control.inside) : nullptr;
      if (group != nullptr) {
        EXPECT_TRUE(Contains(group->place, place));
      }
      for (const ControlEntry& other : table) {
        const bool inIt = other.inside != nullptr && std::string_view(other.inside) == control.name;
        if (&other != &control && &other != group && !inIt) {
          EXPECT_FALSE(Overlap(place, PlaceInWindow(table, other))) << other.name;
        }
      }
      if (control.kind == ControlKind::kGroupBox) {
        if (before) {
          EXPECT_GE(place.top, before->top + before->height);
        }
        continue;  // what is inside it is read next
      }
      if (before) {
        const bool sameRow = std::abs(Middle(place) - Middle(*before)) <= 2;
        EXPECT_TRUE(sameRow ? place.left >= before->left + before->width
                            : Middle(place) > Middle(*before));
      }
      before = place;
    }
    const LayoutRect save = PlaceInWindow(table, *FindControl(table, "按钮2"));
    const LayoutRect cancel = PlaceInWindow(table, *FindControl(table, "按钮4"));
    const LayoutRect version = PlaceInWindow(table, *FindControl(table, "版本标签"));
    EXPECT_EQ(save.top, cancel.top);
    EXPECT_LT(save.left + save.width, cancel.left);
    EXPECT_LE(client.width - (cancel.left + cancel.width), 12);
    EXPECT_LE(client.height - (cancel.top + cancel.height), 12);
    EXPECT_LT(version.left + version.width, save.left);
    for (const ControlEntry& control : table) {
      const LayoutRect place = PlaceInWindow(table, control);
      if (Middle(place) != Middle(save)) {
        EXPECT_LE(place.top + place.height, save.top) << control.name;
      }
    }
  }
}

TEST(ControlTable, TheSettingsWindowFitsASmallScreenAt125Percent) {
  for (const SettingsReason reason :
       {SettingsReason::kAsked, SettingsReason::kCredentialsMissing}) {
    const LayoutSize outer = SettingsOuterSize(reason);
    // 1366 x 768 less a taskbar of 48 pixels; the layout's pixels are 1.25 screen pixels.
    EXPECT_LE(outer.width * 5 / 4, 1366);
    EXPECT_LE(outer.height * 5 / 4, 768 - 48);
  }
}

TEST(ControlTable, TheSettingsWindowShowsTheVersionCMakeWasGiven) {
  for (const SettingsReason reason :
       {SettingsReason::kAsked, SettingsReason::kCredentialsMissing}) {
    const ControlTable table = SettingsControls(reason);
    const ControlEntry* line = FindControl(table, "版本标签");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::string(line->text),
              std::string("Sorvel ") + SORVEL_PROJECT_VERSION + " · GPL-3.0-or-later");
    EXPECT_EQ(line->font, FontRole::kShare);  // a small line, not a row of its own
    EXPECT_EQ(line->inside, nullptr);         // in its own place, apart from every group
  }
}

TEST(ControlTable, AtTheFirstSizeEverythingStandsWhereTheLayoutPutsIt) {
  for (const ControlEntry& control : MainControls()) {
    EXPECT_EQ(MainPlace(control, kMainFirstClient), PlaceInWindow(MainControls(), control))
        << control.name;
    // A smaller client counts as the first.
    EXPECT_EQ(MainPlace(control, {300, 200}), MainPlace(control, kMainFirstClient)) << control.name;
  }
  // A control inside a group box stands relative to it.
  const ControlEntry& modify = *FindControl(MainControls(), "按钮1");
  EXPECT_EQ(PlaceInWindow(MainControls(), modify), (LayoutRect{652, 82, 45, 23}));
}

// How far each group box's top stands below its box's top in the fixed layout, and its height.
constexpr int kGroupDrop[6] = {27, 16, 10, 9, 13, 0};
constexpr int kGroupHeight[6] = {75, 75, 75, 75, 75, 93};

LayoutRect Place(std::string_view name, LayoutSize client, bool fifthResult) {
  return MainPlace(*FindControl(MainControls(), name), client, fifthResult);
}

TEST(ControlTable, ExtraRoomGoesToTheBoxesAndGroupsStayBesideThem) {
  for (const bool fifthResult : {true, false}) {
    SCOPED_TRACE(fifthResult ? "with 参考五" : "without 参考五");
    const LayoutSize first = MainFirstClient(fifthResult);
    const int boxes = fifthResult ? 6 : 5;
    // Sizes whose extra height does not divide evenly, one wider only, one taller only.
    for (const LayoutSize client : {LayoutSize{first.width + 300, first.height + 303},
                                    LayoutSize{first.width + 1, first.height + 1},
                                    LayoutSize{first.width + 185, first.height},
                                    LayoutSize{first.width, first.height + 12}, first}) {
      SCOPED_TRACE(std::to_string(client.width) + "x" + std::to_string(client.height));
      const int extraWidth = client.width - first.width;
      const int extraHeight = client.height - first.height;
      int heights = 0;
      for (int number = 1; number <= boxes; ++number) {
        SCOPED_TRACE(number);
        LayoutRect box = Place(BoxName(number), client, fifthResult);
        const LayoutRect group = Place(GroupName(number), client, fifthResult);
        // A result box's reason line has the strip under it, as wide as the box.
        if (number > 1) {
          const LayoutRect reason = Place(ReasonName(number), client, fifthResult);
          EXPECT_EQ(reason, (LayoutRect{box.left, box.top + box.height, box.width, 14}));
          box.height += reason.height;  // the row
        }
        // The boxes fill the width left of the groups and share the extra height evenly.
        EXPECT_EQ(box.left, 8);
        EXPECT_EQ(box.width, 627 + extraWidth);
        EXPECT_NEAR(box.height, 93 + extraHeight / static_cast<double>(boxes), 1.0);
        heights += box.height;
        if (number < boxes) {
          EXPECT_EQ(Place(BoxName(number + 1), client, fifthResult).top,
                    box.top + box.height + 3);  // the gap
        }
        // Each group box stands 5 pixels right of its box at its usual height.
        EXPECT_EQ(group.width, 70);
        EXPECT_EQ(group.height, kGroupHeight[number - 1]);
        EXPECT_EQ(group.left, box.left + box.width + 5);
        EXPECT_EQ(group.top, box.top + kGroupDrop[number - 1]);
        EXPECT_LE(group.left + group.width, client.width);
      }
      EXPECT_EQ(heights, boxes * 93 + extraHeight);
      EXPECT_EQ(Place(BoxName(1), client, fifthResult).top, 8);
      // Below the last row, the chapter's strip: its buttons keep their size and follow the
      // bottom edge, the bar takes the extra width.
      const LayoutRect last = Place(ReasonName(boxes), client, fifthResult);
      EXPECT_EQ(last.top + last.height, client.height - 5 - 28);
      EXPECT_EQ(Place("按钮9", client, fifthResult), (LayoutRect{8, client.height - 29, 75, 23}));
      const LayoutRect bar = Place("进度条1", client, fifthResult);
      EXPECT_EQ(bar.left + bar.width, 635 + extraWidth);
      EXPECT_EQ(bar.top, client.height - 26);
      EXPECT_EQ(Place("按钮6", client, fifthResult), (LayoutRect{644 + extraWidth, 8, 63, 25}));
      // What sits in a group box moves with it.
      const LayoutRect group = Place("分组框2", client, fifthResult);
      EXPECT_EQ(Place("按钮2", client, fifthResult),
                (LayoutRect{group.left + 12, group.top + 47, 45, 23}));
    }
  }
}

}  // namespace
}  // namespace sorvel::app

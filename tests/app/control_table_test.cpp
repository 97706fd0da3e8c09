// The tables both windows build their controls from, and the main window's growing layout.

#include "app/control_table.h"

#include <gtest/gtest.h>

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

TEST(ControlTable, TheFifthResultIsOneMoreRowThatFitsASmallScreen) {
  std::set<std::string> row;
  for (const ControlEntry& control : MainControls()) {
    if (InFifthResultRow(control))
      row.insert(control.name);
  }
  EXPECT_EQ(row,
            (std::set<std::string>{"编辑框6", "分组框6", "标签6", "标签7", "重合标签6", "按钮7"}));
  EXPECT_EQ(FindControl(MainControls(), "分组框6")->text, std::string_view("参考五"));
  EXPECT_EQ(FindControl(MainControls(), "标签7")->text, std::string_view("逐句择优"));
  // 1366 x 768 less a taskbar of 48 pixels.
  EXPECT_LE(kMainOuterSize.width, 1366);
  EXPECT_LE(kMainOuterSize.height, 768 - 48);
  EXPECT_EQ(MainOuterSize(false).height, MainOuterSize(true).height - 96);
  EXPECT_EQ(MainFirstClient(false).height, MainFirstClient(true).height - 96);
  // Without it, the rest stands where it stood.
  for (const ControlEntry& control : MainControls()) {
    if (!InFifthResultRow(control)) {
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
  for (const ControlEntry& control : asked) {
    const ControlEntry* moved = FindControl(missing, control.name);
    ASSERT_NE(moved, nullptr) << control.name;
    EXPECT_EQ(moved->place.top, control.place.top + kReasonLineHeight) << control.name;
  }
  EXPECT_EQ(SettingsOuterSize(SettingsReason::kCredentialsMissing).height,
            kSettingsOuterSize.height + kReasonLineHeight);
}

bool Overlap(const LayoutRect& a, const LayoutRect& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

TEST(ControlTable, TheSettingsWindowShowsTheVersionCMakeWasGiven) {
  for (const SettingsReason reason :
       {SettingsReason::kAsked, SettingsReason::kCredentialsMissing}) {
    const ControlTable table = SettingsControls(reason);
    const ControlEntry* line = FindControl(table, "版本标签");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::string(line->text),
              std::string("Sorvel ") + SORVEL_PROJECT_VERSION + "\nGPL-3.0-or-later");
    EXPECT_EQ(line->font, FontRole::kShare);  // a small line, not a row of its own
    // It fits in the client area (outer size less a 3-pixel frame and a 22-pixel caption)
    // and covers no other control.
    const LayoutSize outer = SettingsOuterSize(reason);
    const LayoutRect place = PlaceInWindow(table, *line);
    EXPECT_GE(place.left, 0);
    EXPECT_LE(place.left + place.width, outer.width - 6);
    EXPECT_LE(place.top + place.height, outer.height - 28);
    for (const ControlEntry& control : table) {
      if (&control != line) {
        EXPECT_FALSE(Overlap(place, PlaceInWindow(table, control))) << control.name;
      }
    }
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
        const LayoutRect box = Place(BoxName(number), client, fifthResult);
        const LayoutRect group = Place(GroupName(number), client, fifthResult);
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
      const LayoutRect last = Place(BoxName(boxes), client, fifthResult);
      EXPECT_EQ(last.top + last.height, client.height - 5);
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

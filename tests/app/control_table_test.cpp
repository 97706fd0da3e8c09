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
  EXPECT_EQ(BoxName(6), "");
  EXPECT_EQ(ControlId(MainControls(), "按钮1"), kMainButtonId + 1);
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

// How far each group box's top stands below its box's top in the fixed layout.
constexpr int kGroupDrop[5] = {27, 16, 10, 9, 13};

LayoutRect Place(std::string_view name, LayoutSize client) {
  return MainPlace(*FindControl(MainControls(), name), client);
}

TEST(ControlTable, ExtraRoomGoesToTheBoxesAndGroupsStayBesideThem) {
  // Sizes whose extra height does not divide by five, one wider only, one taller only.
  for (const LayoutSize client : {LayoutSize{1015, 793}, LayoutSize{716, 491}, LayoutSize{900, 490},
                                  LayoutSize{715, 502}, kMainFirstClient}) {
    SCOPED_TRACE(std::to_string(client.width) + "x" + std::to_string(client.height));
    const int extraWidth = client.width - kMainFirstClient.width;
    const int extraHeight = client.height - kMainFirstClient.height;
    int heights = 0;
    for (int number = 1; number <= 5; ++number) {
      SCOPED_TRACE(number);
      const LayoutRect box = Place(BoxName(number), client);
      const LayoutRect group = Place("分组框" + std::to_string(number), client);
      // The boxes fill the width left of the groups and share the extra height evenly.
      EXPECT_EQ(box.left, 8);
      EXPECT_EQ(box.width, 627 + extraWidth);
      EXPECT_NEAR(box.height, 93 + extraHeight / 5.0, 1.0);
      heights += box.height;
      if (number < 5) {
        EXPECT_EQ(Place(BoxName(number + 1), client).top, box.top + box.height + 3);  // the gap
      }
      // Each group box stands 5 pixels right of its box at its usual height.
      EXPECT_EQ(group.width, 70);
      EXPECT_EQ(group.height, 75);
      EXPECT_EQ(group.left, box.left + box.width + 5);
      EXPECT_EQ(group.top, box.top + kGroupDrop[number - 1]);
      EXPECT_LE(group.left + group.width, client.width);
    }
    EXPECT_EQ(heights, 5 * 93 + extraHeight);
    EXPECT_EQ(Place(BoxName(1), client).top, 8);
    const LayoutRect last = Place(BoxName(5), client);
    EXPECT_EQ(last.top + last.height, client.height - 5);
    EXPECT_EQ(Place("按钮6", client), (LayoutRect{644 + extraWidth, 8, 63, 25}));
    // What sits in a group box moves with it.
    const LayoutRect group = Place("分组框2", client);
    EXPECT_EQ(Place("按钮2", client), (LayoutRect{group.left + 12, group.top + 47, 45, 23}));
  }
}

}  // namespace
}  // namespace sorvel::app

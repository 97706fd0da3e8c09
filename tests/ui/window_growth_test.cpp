// The main window grows: its first size is its smallest and keeps the fixed layout; extra
// width and height go to the five boxes, and each group box stays beside its own box.

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include "ui/main_window.h"
#include "ui/text_box.h"
#include "ui_fixture.h"

namespace sorvel::ui {
namespace {

using testing::Child;
using testing::TempProgramFolder;
using testing::WaitUntil;

constexpr QSize kFirstSize(715, 490);
// How far each group box's top stands below its box's top in the fixed layout.
constexpr int kGroupDrop[5] = {27, 16, 10, 9, 13};

QRect BoxRect(const MainWindow& window, int number) {
  return Child<TextBox>(window, QStringLiteral("编辑框%1").arg(number))->geometry();
}

QRect GroupRect(const MainWindow& window, int number) {
  return Child<QGroupBox>(window, QStringLiteral("分组框%1").arg(number))->geometry();
}

// What holds at every size: the boxes fill the width left of the groups and the height
// between the fixed margins, share the extra height evenly, and each group box stands 5
// pixels right of its box at its usual height.
void ExpectLaidOutFor(const MainWindow& window, QSize client) {
  const int extraHeight = client.height() - kFirstSize.height();
  int heights = 0;
  for (int number = 1; number <= 5; ++number) {
    SCOPED_TRACE(number);
    const QRect box = BoxRect(window, number);
    const QRect group = GroupRect(window, number);
    EXPECT_EQ(box.left(), 8);
    EXPECT_EQ(box.width(), 627 + client.width() - kFirstSize.width());
    EXPECT_NEAR(box.height(), 93 + extraHeight / 5.0, 1.0);
    heights += box.height();
    if (number < 5) {
      EXPECT_EQ(BoxRect(window, number + 1).top(), box.bottom() + 4);  // a 3-pixel gap
    }
    EXPECT_EQ(group.size(), QSize(70, 75));
    EXPECT_EQ(group.left(), box.right() + 6);
    EXPECT_EQ(group.top(), box.top() + kGroupDrop[number - 1]);
    EXPECT_LE(group.right(), client.width() - 1);
  }
  EXPECT_EQ(heights, 5 * 93 + extraHeight);
  EXPECT_EQ(BoxRect(window, 1).top(), 8);
  EXPECT_EQ(BoxRect(window, 5).bottom(), client.height() - 6);
  const QRect settings = Child<QPushButton>(window, QStringLiteral("按钮6"))->geometry();
  EXPECT_EQ(settings, QRect(644 + client.width() - kFirstSize.width(), 8, 63, 25));
}

class WindowGrowthTest : public ::testing::Test {
 protected:
  TempProgramFolder folder_;
};

TEST_F(WindowGrowthTest, ExtraRoomGoesToTheBoxesAndGroupsStayBesideThem) {
  MainWindow window;
  window.show();
  ExpectLaidOutFor(window, kFirstSize);
  // Sizes whose extra height does not divide by five, and one wider only.
  for (const QSize size : {QSize(1015, 793), QSize(716, 491), QSize(900, 490), QSize(715, 502)}) {
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
    window.resize(size);
    ASSERT_TRUE(WaitUntil([&] { return window.size() == size; }));
    ExpectLaidOutFor(window, size);
  }
  // Back at the first size, everything stands exactly where the fixed layout put it.
  window.resize(kFirstSize);
  ASSERT_TRUE(WaitUntil([&] { return window.size() == kFirstSize; }));
  EXPECT_EQ(BoxRect(window, 3), QRect(8, 200, 627, 93));
  EXPECT_EQ(GroupRect(window, 5), QRect(640, 405, 70, 75));
  // It never gets smaller than that.
  window.resize(400, 300);
  QTest::qWait(20);
  EXPECT_EQ(window.size(), kFirstSize);
}

TEST_F(WindowGrowthTest, MaximizedTheLayoutFollows) {
  MainWindow window;
  window.showMaximized();
  ASSERT_TRUE(WaitUntil([&] { return window.width() > kFirstSize.width(); }));
  ExpectLaidOutFor(window, window.size());
}

}  // namespace
}  // namespace sorvel::ui

// The Qt main window grows: its first size is its smallest and keeps the fixed layout, and at
// every size its controls stand where the layout (tested in tests/app) puts them.

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "app/control_table.h"
#include "qt/main_window.h"
#include "qt/qt_text.h"
#include "qt/text_box.h"
#include "ui_fixture.h"

namespace sorvel::qt {
namespace {

using testing::Child;
using testing::TempProgramFolder;
using testing::WaitUntil;

constexpr QSize kFirstSize(715, 614);

QRect BoxRect(const MainWindow& window, int number) {
  return Child<TextBox>(window, QStringLiteral("编辑框%1").arg(number))->geometry();
}

QRect GroupRect(const MainWindow& window, int number) {
  return Child<QGroupBox>(window, QStringLiteral("分组框%1").arg(number))->geometry();
}

// Every control stands where the main window's layout puts it for the client size.
void ExpectLaidOutFor(const MainWindow& window, QSize client, bool fifthResult = true) {
  const app::LayoutSize size{client.width(), client.height()};
  for (const app::ControlEntry& control : app::MainControls()) {
    SCOPED_TRACE(control.name);
    const auto* widget = Child<QWidget>(window, FromUtf8(control.name));
    if (!fifthResult && app::InFifthResultRow(control)) {
      EXPECT_TRUE(widget->isHidden());
      continue;
    }
    const QRect inWindow(widget->mapTo(&window, QPoint(0, 0)), widget->size());
    const app::LayoutRect place = app::MainPlace(control, size, fifthResult);
    EXPECT_EQ(inWindow, QRect(place.left, place.top, place.width, place.height));
  }
}

class WindowGrowthTest : public ::testing::Test {
 protected:
  TempProgramFolder folder_;
};

TEST_F(WindowGrowthTest, ExtraRoomGoesToTheBoxesAndGroupsStayBesideThem) {
  MainWindow window;
  window.show();
  ExpectLaidOutFor(window, kFirstSize);
  // Sizes whose extra height does not divide by six, and one wider only.
  for (const QSize size : {QSize(1015, 889), QSize(716, 615), QSize(900, 614), QSize(715, 626)}) {
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
    window.resize(size);
    ASSERT_TRUE(WaitUntil([&] { return window.size() == size; }));
    ExpectLaidOutFor(window, size);
  }
  // Back at the first size, everything stands exactly where the fixed layout put it.
  window.resize(kFirstSize);
  ASSERT_TRUE(WaitUntil([&] { return window.size() == kFirstSize; }));
  EXPECT_EQ(BoxRect(window, 3), QRect(8, 200, 627, 79));  // its reason line under it
  EXPECT_EQ(GroupRect(window, 5), QRect(640, 405, 70, 75));
  EXPECT_EQ(BoxRect(window, 6), QRect(8, 488, 627, 79));
  EXPECT_EQ(GroupRect(window, 6), QRect(640, 488, 70, 93));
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

TEST_F(WindowGrowthTest, WithoutTheFifthResultTheWindowKeepsTheFourResultsLayout) {
  {
    std::ofstream file(folder_.ConfigFile(), std::ios::binary | std::ios::app);
    file << "[Options]\r\nBestOfSentences=0\r\n";
  }
  MainWindow window;
  window.show();
  const QSize first(715, 518);
  EXPECT_EQ(window.size(), first);
  EXPECT_EQ(window.minimumSize(), first);
  ExpectLaidOutFor(window, first, false);
  window.resize(QSize(900, 603));
  ASSERT_TRUE(WaitUntil([&] { return window.size() == QSize(900, 603); }));
  ExpectLaidOutFor(window, window.size(), false);
}

}  // namespace
}  // namespace sorvel::qt

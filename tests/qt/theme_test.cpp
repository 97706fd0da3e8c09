// The themed look: three fixed schemes on Qt's Fusion style, switched off by any other number.

#include "qt/theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QStyle>
#include <set>

namespace sorvel::qt {
namespace {

TEST(Theme, StylesOneToThreeAreFusionWithThreeDifferentSchemes) {
  QWidget window;
  auto* existing = new QPushButton(&window);  // made before the switch, it takes the look too
  std::set<QRgb> buttonColours;
  for (const int style : {1, 2, 3}) {
    SCOPED_TRACE(style);
    ApplyTheme(style);
    QApplication::processEvents();  // the change reaches existing widgets as events
    EXPECT_EQ(CurrentTheme(), style);
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    EXPECT_EQ(existing->style()->name().toLower(), QStringLiteral("fusion"));
    const QRgb colour = QApplication::palette().color(QPalette::Button).rgb();
    EXPECT_EQ(existing->palette().color(QPalette::Button).rgb(), colour);
    buttonColours.insert(colour);
    QPushButton later;
    EXPECT_EQ(later.palette().color(QPalette::Button).rgb(), colour);
  }
  EXPECT_EQ(buttonColours.size(), 3u);
  // The same number always gives the same look.
  ApplyTheme(3);
  const QPalette third = QApplication::palette();
  ApplyTheme(1);
  ApplyTheme(3);
  EXPECT_EQ(QApplication::palette().color(QPalette::Button), third.color(QPalette::Button));
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), third.color(QPalette::Window));
}

TEST(Theme, AnyOtherNumberSwitchesTheLookOff) {
  ApplyTheme(0);
  const QString platformStyle = QApplication::style()->name();
  const QRgb platformButton = QApplication::palette().color(QPalette::Button).rgb();
  for (const int off : {0, 4, -1, 100}) {
    SCOPED_TRACE(off);
    ApplyTheme(3);
    ASSERT_NE(QApplication::palette().color(QPalette::Button).rgb(), platformButton);
    ApplyTheme(off);
    EXPECT_EQ(CurrentTheme(), 0);
    EXPECT_EQ(QApplication::style()->name(), platformStyle);
    EXPECT_EQ(QApplication::palette().color(QPalette::Button).rgb(), platformButton);
  }
  ApplyTheme(3);  // the program's look for the tests that follow
}

}  // namespace
}  // namespace sorvel::qt

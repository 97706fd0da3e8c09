// The main window drawn with Qt: its controls built from the table, what it draws when told,
// and its events reaching the presenter (the behaviour itself is tested in tests/app).

#include "qt/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextCursor>
#include <QToolTip>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/control_table.h"
#include "app/url_opener.h"
#include "app/user_guide.h"
#include "app/window_texts.h"
#include "qt/control_builder.h"
#include "qt/qt_text.h"
#include "qt/text_box.h"
#include "qt/theme.h"
#include "text/encoding.h"
#include "ui_fixture.h"

namespace sorvel::qt {
namespace {

using testing::Child;
using testing::TempProgramFolder;
using testing::WaitUntil;

// Turns a control name from the table, kept as UTF-8, into the QString that Qt object names are
// compared with.
QString Named(std::string_view name) {
  return FromUtf8(name);
}

// Reads the label named 标签N. Tests use it as the character counter of box N: after box 5 is given
// two characters, 标签5 shows "2字".
QString LabelText(const MainWindow& window, int number) {
  return Child<QLabel>(window, QStringLiteral("标签%1").arg(number))->text();
}

// Finds the text box named 编辑框N. Child is expected to fail the test when no widget has that name.
TextBox* Box(const MainWindow& window, int number) {
  return Child<TextBox>(window, QStringLiteral("编辑框%1").arg(number));
}

// The text a control shows: a button's or a label's text, a group box's title.
QString Shown(const QWidget* widget) {
  if (const auto* button = qobject_cast<const QPushButton*>(widget))
    return button->text();
  if (const auto* group = qobject_cast<const QGroupBox*>(widget))
    return group->title();
  if (const auto* label = qobject_cast<const QLabel*>(widget))
    return label->text();
  if (const auto* box = dynamic_cast<const TextBox*>(widget))
    return box->toPlainText();
  // Any other kind of widget gives an empty string. A table entry that gives such a control text
  // would then fail the comparison in ControlsAreBuiltFromTheTable.
  return {};
}

// Each test gets a fresh temporary program folder. Files written there (credentials, the user
// guide) are what the window finds beside the program.
class MainWindowTest : public ::testing::Test {
 protected:
  TempProgramFolder folder_;
};

// Walks every entry of MainControls and checks the widget with the same object name against the
// entry's place, parent, text, alignment and font.
TEST_F(MainWindowTest, ControlsAreBuiltFromTheTable) {
  MainWindow window;
  for (const app::ControlEntry& control : app::MainControls()) {
    SCOPED_TRACE(control.name);
    auto* widget = Child<QWidget>(window, Named(control.name));
    // The table's place is left, top, width, height relative to the parent widget, which matches
    // what QWidget::geometry reports.
    EXPECT_EQ(widget->geometry(), QRect(control.place.left, control.place.top, control.place.width,
                                        control.place.height));
    // A null `inside` means the control sits directly on the window; otherwise it names the group
    // box that holds it.
    const QWidget* parent = control.inside != nullptr
                                ? Child<QWidget>(window, Named(control.inside))
                                : static_cast<QWidget*>(&window);
    EXPECT_EQ(widget->parentWidget(), parent);
    // The start-up count replaces 标签1's text; every other control shows the table's.
    if (std::string_view(control.name) != "标签1") {
      EXPECT_EQ(Shown(widget), Named(control.text));
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
      // Only kCentredLabel entries are centred. Every other label is left-aligned and vertically
      // centred.
      EXPECT_EQ(label->alignment(), control.kind == app::ControlKind::kCentredLabel
                                        ? Qt::Alignment(Qt::AlignCenter)
                                        : Qt::AlignLeft | Qt::AlignVCenter);
    }
    EXPECT_EQ(widget->font().pixelSize(), FontFor(control.font).pixelSize());
  }
  // 按钮1 is the default button, which is why Enter on a control that does not take it fires 修改 (see
  // EnterWhereNoControlTakesItFiresModify).
  EXPECT_TRUE(Child<QPushButton>(window, Named("按钮1"))->isDefault());
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Sorvel"));
}

TEST_F(MainWindowTest, BoxesShowWhatTheyAreToldWithEveryCharacterAndLineBreak) {
  MainWindow window;
  // CR LF, and a lone CR or LF, each become one line break; the box gives LF back.
  window.SetBoxText(3, u"第一行\r\n第二行\rthird\nfourth");
  EXPECT_EQ(Box(window, 3)->toPlainText(), QStringLiteral("第一行\n第二行\nthird\nfourth"));
  EXPECT_EQ(window.BoxText(3), u"第一行\n第二行\nthird\nfourth");
  // A line that only wraps has no line break.
  const std::u16string longLine(3000, u'x');
  window.SetBoxText(3, longLine);
  EXPECT_EQ(window.BoxText(3), longLine);
  // Characters outside GBK and outside the Basic Multilingual Plane come back as they went in.
  const std::u16string rare = u"CO\u2082 m\u00B2 Schr\u00F6dinger e\u0301 \U00020BB7 \U0001F600";
  window.SetBoxText(4, rare);
  EXPECT_EQ(window.BoxText(4), rare);
}

// The counter label of each box follows every change, whether it comes from SetBoxText, typing,
// pasting or clearing. For box 2, "ab" gives 2, Return adds a line break for 3, and "c" gives 4.
// Pasting "论文" gives 6, and clearing gives 0.
TEST_F(MainWindowTest, EveryChangeOfABoxReachesThePresenter) {
  MainWindow window;
  testing::ShowActive(window);
  // Written as a worker writes, typed and pasted as a user does: the counter follows.
  window.SetBoxText(5, u"\u6B63\u5728");
  EXPECT_EQ(LabelText(window, 5), QStringLiteral("2字"));
  TextBox* box = Box(window, 2);
  box->setFocus();
  QTest::keyClicks(box, QStringLiteral("ab"));
  EXPECT_EQ(LabelText(window, 2), QStringLiteral("2字"));
  QTest::keyClick(box, Qt::Key_Return);  // a line break, not 修改
  QTest::keyClicks(box, QStringLiteral("c"));
  EXPECT_EQ(LabelText(window, 2), QStringLiteral("4字"));
  // No job was started, so Return inside a box was only a line break.
  EXPECT_EQ(window.Engine().CurrentJob(), 0u);
  QApplication::clipboard()->setText(QStringLiteral("论文"));
  box->paste();
  EXPECT_EQ(LabelText(window, 2), QStringLiteral("6字"));
  box->clear();
  EXPECT_EQ(LabelText(window, 2), QStringLiteral("0字"));
}

// The notice is a label over the source box. It is hidden until 修改 is pressed with the box empty,
// and it hides again once the user types.
TEST_F(MainWindowTest, TheSourceNoticeLiesOverTheEmptySourceBoxUntilItIsEdited) {
  MainWindow window;
  testing::ShowActive(window);
  auto* notice = Child<QLabel>(window, QStringLiteral("sourceNotice"));
  EXPECT_FALSE(notice->isVisible());
  Box(window, 1)->clear();
  Child<QPushButton>(window, Named("按钮1"))->click();
  EXPECT_TRUE(notice->isVisible());
  EXPECT_EQ(notice->text(), Named(app::kEmptySourceNotice));
  EXPECT_EQ(notice->parentWidget(), Box(window, 1)->viewport());  // it moves no control
  QTest::keyClicks(Box(window, 1), QStringLiteral("x"));
  EXPECT_FALSE(notice->isVisible());
}

// The copy button's caption switches to kCopiedCaption and comes back to 复制 no sooner than 900 ms
// later. WaitUntil polls until it does.
TEST_F(MainWindowTest, ACopySaysCopiedForAboutASecond) {
  MainWindow window;
  auto* copy = Child<QPushButton>(window, Named("按钮3"));
  window.SetBoxText(3, u"text");
  const auto start = std::chrono::steady_clock::now();
  copy->click();
  EXPECT_EQ(copy->text(), Named(app::kCopiedCaption));
  EXPECT_TRUE(WaitUntil([&] { return copy->text() == QStringLiteral("复制"); }));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
}

// The fixed frame of 3 pixels is on every side and the 22-pixel caption is on top. So the width is
// 721 − 2×3 = 715 and the height is 642 − 2×3 − 22 = 614.
TEST_F(MainWindowTest, OpensCentredAtItsSmallestSizeWithEveryControlInside) {
  MainWindow window;
  window.show();
  // 721 x 642 outside, less a 3-pixel fixed frame and a 22-pixel caption.
  EXPECT_EQ(window.size(), QSize(715, 614));
  EXPECT_EQ(window.minimumSize(), QSize(715, 614));
  EXPECT_GT(window.maximumWidth(), 715);
  EXPECT_GT(window.maximumHeight(), 614);
  const Qt::WindowFlags flags = window.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
  // Centring uses the outer 721 × 642 size. On a 1920 × 1080 screen the frame's top-left would be
  // (599, 219).
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(window.frameGeometry().topLeft(),
            QPoint((screen.width() - 721) / 2, (screen.height() - 642) / 2));
  // Every visible child that is not a window of its own must lie wholly inside the window's
  // rectangle once mapped to window coordinates.
  for (const QWidget* child : window.findChildren<QWidget*>()) {
    if (!child->isVisible() || child->isWindow())
      continue;
    const QRect inWindow(child->mapTo(&window, QPoint(0, 0)), child->size());
    EXPECT_TRUE(window.rect().contains(inWindow)) << child->objectName().toStdString();
  }
  EXPECT_FALSE(window.windowIcon().isNull());
  for (const int size : {16, 32, 48, 64, 128})
    EXPECT_TRUE(window.windowIcon().availableSizes().contains(QSize(size, size))) << size;
}

// Boxes 1 to 5 wrap at the widget's width, show no horizontal scroll bar and start editable.
TEST_F(MainWindowTest, BoxesWrapWithAVerticalScrollBarOnlyAndHideAnInactiveSelection) {
  MainWindow window;
  for (int number = 1; number <= 5; ++number) {
    SCOPED_TRACE(number);
    TextBox* box = Box(window, number);
    EXPECT_EQ(box->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_NE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(box->isReadOnly());
    const QPalette palette = box->palette();
    // A transparent inactive highlight, with highlighted text drawn in the plain text colour,
    // makes a selection invisible while the box has no focus.
    EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Highlight).alpha(), 0);
    EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::HighlightedText),
              palette.color(QPalette::Inactive, QPalette::Text));
    EXPECT_NE(palette.color(QPalette::Active, QPalette::Highlight),
              palette.color(QPalette::Active, QPalette::Base));
  }
  // The selection stays hidden after the theme changes the palette.
  ApplyTheme(1);
  QApplication::processEvents();
  ApplyTheme(3);
  QApplication::processEvents();
  const QPalette palette = Box(window, 1)->palette();
  EXPECT_EQ(palette.color(QPalette::Active, QPalette::Highlight),
            QApplication::palette().color(QPalette::Active, QPalette::Highlight));
  EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Highlight).alpha(), 0);
}

TEST_F(MainWindowTest, BoxesUseSongtiOrItsNearestInstalledFace) {
  MainWindow window;
  const QFont font = Box(window, 1)->font();
  // The boxes use a 9-point font whose resolved family supports Simplified Chinese, whatever face
  // is installed.
  EXPECT_EQ(font.pointSize(), 9);
  const QFontInfo info(font);
  EXPECT_TRUE(
      QFontDatabase::writingSystems(info.family()).contains(QFontDatabase::SimplifiedChinese))
      << info.family().toStdString();
  EXPECT_EQ(Child<QPushButton>(window, Named("按钮2"))->font().pixelSize(), 12);
  EXPECT_EQ(Child<QLabel>(window, Named("重合标签2"))->font().pixelSize(), 11);
}

TEST_F(MainWindowTest, CopyButtonsCopyTheWholeTextOfTheirBox) {
  MainWindow window;
  const char* texts[5] = {"参考一的全文，含中文和English。", "第二\r\n段", "third box",
                          "最后一个框：四", "参考五：逐句择优"};
  // Box numbers 2 to 6 map to texts[number − 2], and CopyButtonName gives each box's button.
  for (int number = 2; number <= 6; ++number) {
    SCOPED_TRACE(number);
    TextBox* box = Box(window, number);
    window.SetBoxText(number, text::Utf8ToUtf16(texts[number - 2]));
    QApplication::clipboard()->clear();
    Child<QPushButton>(window, Named(app::CopyButtonName(number)))->click();
    // The box keeps LF only, so "第二\r\n段" reaches the clipboard as "第二\n段".
    EXPECT_EQ(
        QApplication::clipboard()->text(),
        QString::fromUtf8(texts[number - 2]).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The caret stays where it was (setting the text left it at the start): no selection.
    EXPECT_FALSE(box->textCursor().hasSelection());
  }
}

// Box 2 rewords only the first sentence and box 3 only the second. Box 6 therefore takes the first
// from box 2 (参考一) and the second from box 3 (参考二).
TEST_F(MainWindowTest, TheFifthResultSaysWhereEachSentenceCameFrom) {
  MainWindow window;
  testing::ShowActive(window);
  // Sentences of 15 characters, longer than the shortest marked run.
  const std::u16string first = u"甲乙丙丁戊己庚辛壬癸子丑寅卯。";
  const std::u16string second = u"辰巳午未申酉戌亥天地玄黄宇宙。";
  const std::u16string firstReworded = u"日月盈昃辰宿列张寒来暑往秋收。";
  const std::u16string secondReworded = u"冬藏闰余成岁律吕调阳云腾致雨。";
  window.SetBoxText(1, first + second);
  window.SetBoxText(2, firstReworded + second);
  window.SetBoxText(3, first + secondReworded);
  ASSERT_EQ(window.BoxText(6), firstReworded + secondReworded);
  TextBox* box = Box(window, 6);
  // Maps a character position in box 6 to a viewport point. The 4-pixel shift lands on the
  // character after the caret rather than on the boundary.
  const auto pointAt = [&](int position) {
    QTextCursor cursor(box->document());
    cursor.setPosition(position);
    return box->cursorRect(cursor).center() + QPoint(4, 0);  // over the character after it
  };
  EXPECT_EQ(window.BestOfOriginAt(pointAt(0)), QStringLiteral("来自参考一"));
  // The first sentence takes positions 0 to 14, so 16 falls inside the second sentence.
  EXPECT_EQ(window.BestOfOriginAt(pointAt(16)), QStringLiteral("来自参考二"));
  // The viewport's tooltip event shows it.
  const QPoint point = pointAt(16);
  QHelpEvent help(QEvent::ToolTip, point, box->viewport()->mapToGlobal(point));
  QApplication::sendEvent(box->viewport(), &help);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("来自参考二"));
  // Typed into, 参考五 keeps the user's text and no longer says where it came from.
  box->setFocus();
  QTest::keyClicks(box, QStringLiteral("x"));
  EXPECT_EQ(window.BestOfOriginAt(pointAt(16)), QString());
}

// Box 4 is empty, so pressing 按钮4 must leave the earlier clipboard text untouched.
TEST_F(MainWindowTest, CopyOfAnEmptyBoxCopiesNothing) {
  MainWindow window;
  QApplication::clipboard()->setText(QStringLiteral("earlier"));
  Child<QPushButton>(window, Named("按钮4"))->click();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("earlier"));
}

// The six boxes and buttons 1 to 7. A fresh window is made for each control because Esc closes it.
TEST_F(MainWindowTest, EscClosesTheWindowFromEveryControl) {
  const char* controls[] = {"编辑框1", "编辑框2", "编辑框3", "编辑框4", "编辑框5",
                            "编辑框6", "按钮1",   "按钮2",   "按钮3",   "按钮4",
                            "按钮5",   "按钮6",   "按钮7"};
  for (const char* name : controls) {
    SCOPED_TRACE(name);
    MainWindow window;
    testing::ShowActive(window);
    auto* control = Child<QWidget>(window, Named(name));
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Escape);
    EXPECT_TRUE(WaitUntil([&] { return !window.isVisible(); }));
  }
}

// 分组框3 does not consume Return, so it reaches the default button 按钮1. With no stored credentials,
// 修改 opens the settings dialog, which the handler rejects.
TEST_F(MainWindowTest, EnterWhereNoControlTakesItFiresModify) {
  MainWindow window;
  testing::ShowActive(window);
  bool settingsOpened = false;
  // No credentials: 修改 shows itself by opening the settings window.
  testing::OnNextModal([&](QDialog& dialog) {
    settingsOpened = true;
    dialog.reject();
  });
  QTest::keyClick(Child<QWidget>(window, Named("分组框3")), Qt::Key_Return);
  EXPECT_TRUE(WaitUntil([&] { return settingsOpened; }));
}

TEST_F(MainWindowTest, EnterInABoxIsALineBreakAndOnACopyButtonCopies) {
  // With credentials present, a press of 修改 would start a job. CurrentJob staying 0 at the end
  // shows that neither Enter press did.
  folder_.Store("", "appid", "key");  // 修改 would start a job, which must not happen
  MainWindow window;
  testing::ShowActive(window);
  TextBox* source = Box(window, 1);
  source->setFocus();
  source->moveCursor(QTextCursor::End);
  QTest::keyClick(source, Qt::Key_Enter);
  EXPECT_TRUE(source->toPlainText().endsWith(QChar(u'\n')));
  window.SetBoxText(2, u"copied");
  auto* copy = Child<QPushButton>(window, Named("按钮2"));
  copy->setFocus();
  QApplication::clipboard()->clear();
  // Return on a focused copy button copies its box (box 2) instead of firing the default button.
  QTest::keyClick(copy, Qt::Key_Return);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("copied"));
  EXPECT_EQ(window.Engine().CurrentJob(), 0u);
}

TEST_F(MainWindowTest, F1OpensTheGuideBesideTheProgramFromEveryKindOfControl) {
  // The guide file must exist in the program folder under its Chinese name before the window looks
  // it up.
  const std::filesystem::path guide = folder_.Folder() / std::u8string(u8"使用说明.html");
  std::ofstream(guide) << "<html></html>";
  std::vector<std::string> opened;
  // The opener records URLs instead of launching them. Each F1 press must record exactly one file
  // URL for the guide.
  app::SetUrlOpener([&](std::string_view url) { opened.emplace_back(url); });
  MainWindow window;
  testing::ShowActive(window);
  for (const char* name : {"编辑框1", "编辑框6", "按钮1"}) {
    SCOPED_TRACE(name);
    opened.clear();
    auto* control = Child<QWidget>(window, Named(name));
    control->setFocus();
    QTest::keyClick(control, Qt::Key_F1);
    EXPECT_EQ(opened, std::vector<std::string>{app::FileUrl(guide)});
  }
  // Resets the opener so later tests do not call a lambda that holds this test's `opened`, which
  // goes out of scope.
  app::SetUrlOpener([](std::string_view) {});
}

}  // namespace
}  // namespace sorvel::qt

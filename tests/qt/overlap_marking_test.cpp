// The Qt window draws the runs a result box shares with the source box, and their share
// beside the counter, as the presenter tells it, leaving the text and what 复制 copies alone.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <cmath>

#include "qt/main_window.h"
#include "qt/text_box.h"
#include "qt/theme.h"
#include "text/encoding.h"
#include "ui_fixture.h"

namespace sorvel::qt {
namespace {

using testing::Child;
using testing::TempProgramFolder;

const char* const kSource = "随着人工智能技术的快速发展，机器翻译在学术写作中的应用越来越广泛。";
// Shares "机器翻译在学术写作中的应用越来越" (16 of its 21 characters) with kSource.
const char* const kResult = "近年来机器翻译在学术写作中的应用越来越多。";

TextBox* Box(const MainWindow& window, int number) {
  return Child<TextBox>(window, QStringLiteral("编辑框%1").arg(number));
}

QString Share(const MainWindow& window, int number) {
  return Child<QLabel>(window, QStringLiteral("重合标签%1").arg(number))->text();
}

struct Mark {
  int start;
  int end;
  friend bool operator==(const Mark&, const Mark&) = default;
};

std::vector<Mark> Marks(const TextBox& box) {
  std::vector<Mark> marks;
  for (const QTextEdit::ExtraSelection& selection : box.extraSelections()) {
    EXPECT_EQ(selection.format.background().color(), OverlapMarkColour());
    marks.push_back({selection.cursor.selectionStart(), selection.cursor.selectionEnd()});
  }
  return marks;
}

void Write(MainWindow& window, int number, const char* utf8) {
  window.SetBoxText(number, text::Utf8ToUtf16(utf8));
}

class OverlapMarkingTest : public ::testing::Test {
 protected:
  TempProgramFolder folder_;
};

TEST_F(OverlapMarkingTest, MarksSharedRunsAndShowsTheirShareOnly) {
  MainWindow window;
  Write(window, 1, kSource);
  Write(window, 2, kResult);
  Write(window, 3, "今天下雨，我们留在家里读书写字。");
  EXPECT_EQ(Marks(*Box(window, 2)), (std::vector<Mark>{{3, 19}}));
  EXPECT_EQ(Share(window, 2), QStringLiteral("重合 76%"));  // 16 of 21
  EXPECT_TRUE(Marks(*Box(window, 3)).empty());
  EXPECT_EQ(Share(window, 3), QStringLiteral("重合 0%"));
  // Empty boxes, or boxes of white space only, show nothing.
  Write(window, 4, " \r\n\xE3\x80\x80");
  EXPECT_EQ(Share(window, 4), QString());
  EXPECT_EQ(Share(window, 5), QString());

  // Formatting only: the text, its counter and what 复制 copies are as written.
  TextBox* box = Box(window, 2);
  EXPECT_EQ(box->toPlainText(), QString::fromUtf8(kResult));
  EXPECT_EQ(Child<QLabel>(window, QStringLiteral("标签2"))->text(), QStringLiteral("21字"));
  QApplication::clipboard()->clear();
  Child<QPushButton>(window, QStringLiteral("按钮2"))->click();
  const QMimeData* copied = QApplication::clipboard()->mimeData();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->text(), QString::fromUtf8(kResult));
  EXPECT_FALSE(copied->html().contains(OverlapMarkColour().name(), Qt::CaseInsensitive));
  EXPECT_EQ(Marks(*box), (std::vector<Mark>{{3, 19}}));  // selecting to copy keeps the marks
}

// The source box's kept items: a light underline, never the amber, the text left alone.
TEST_F(OverlapMarkingTest, KeptItemsAreUnderlinedInTheSourceBoxNotMarked) {
  MainWindow window;
  Write(window, 1, "模型LLM在2.5%的样本中");
  const std::vector<text::SharedRun> kept{{2, 5}, {6, 10}};
  window.MarkKeptItems(kept);
  TextBox* source = Box(window, 1);
  const QList<QTextEdit::ExtraSelection> underlined = source->extraSelections();
  ASSERT_EQ(underlined.size(), 2);
  for (const QTextEdit::ExtraSelection& selection : underlined) {
    EXPECT_EQ(selection.format.underlineStyle(), QTextCharFormat::SingleUnderline);
    EXPECT_EQ(selection.format.underlineColor(), KeptItemColour());
    EXPECT_FALSE(selection.format.hasProperty(QTextFormat::BackgroundBrush));
  }
  EXPECT_EQ(underlined[1].cursor.selectionStart(), 6);
  EXPECT_EQ(underlined[1].cursor.selectionEnd(), 10);
  EXPECT_NE(KeptItemColour(), OverlapMarkColour());
  EXPECT_EQ(source->toPlainText(), QStringLiteral("模型LLM在2.5%的样本中"));
  window.MarkKeptItems({});
  EXPECT_TRUE(source->extraSelections().isEmpty());
}

// The pixels of the box's text area drawn in the marking colour itself (its background,
// not the text on it).
int MarkedPixels(TextBox& box) {
  const QImage image = box.viewport()->grab().toImage();
  const QRgb mark = OverlapMarkColour().rgb();
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x)
      count += (image.pixel(x, y) & 0xFFFFFF) == (mark & 0xFFFFFF) ? 1 : 0;
  }
  return count;
}

// The copy selects the whole text; a selection, hidden while the box has no focus, must not
// be drawn over the marks, whether the copy or the user made it.
TEST_F(OverlapMarkingTest, TheMarksStayVisibleAfterACopyAndUnderAHiddenSelection) {
  MainWindow window;
  Write(window, 1, kSource);
  Write(window, 2, kResult);
  TextBox* box = Box(window, 2);
  const int shown = MarkedPixels(*box);
  ASSERT_GT(shown, 50);

  Child<QPushButton>(window, QStringLiteral("按钮2"))->click();
  EXPECT_FALSE(box->textCursor().hasSelection());
  EXPECT_GE(MarkedPixels(*box), shown * 9 / 10);

  QTextCursor cursor = box->textCursor();
  cursor.setPosition(2);
  cursor.setPosition(12, QTextCursor::KeepAnchor);
  box->setTextCursor(cursor);
  ASSERT_FALSE(box->hasFocus());
  EXPECT_GE(MarkedPixels(*box), shown * 9 / 10);
}

double Luminance(const QColor& colour) {
  auto channel = [](double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
         0.0722 * channel(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(OverlapMarkingTest, TheMarkIsLegibleAndDistinctInEveryTheme) {
  for (const int style : {1, 2, 3}) {
    SCOPED_TRACE(style);
    ApplyTheme(style);
    TextBox box;
    const QPalette palette = box.palette();
    EXPECT_GE(Contrast(OverlapMarkColour(), palette.color(QPalette::Text)), 7.0);
    EXPECT_GE(Contrast(OverlapMarkColour(), palette.color(QPalette::Base)), 1.2);
    EXPECT_GE(Contrast(OverlapMarkColour(), palette.color(QPalette::Active, QPalette::Highlight)),
              1.5);
  }
  ApplyTheme(3);
}

}  // namespace
}  // namespace sorvel::qt

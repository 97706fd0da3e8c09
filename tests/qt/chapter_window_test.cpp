// The Qt main window's chapter wiring: the chapter's row from the control table, a file
// dropped on the window (on a box too), the path the command line names, the question box
// (Enter starts, Esc cancels) and the progress bar. What the chapter does is tested in
// tests/app; here, that the window draws it and forwards its events.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <fstream>

#include "app/chapter_document.h"
#include "qt/main_window.h"
#include "qt/text_box.h"
#include "text/encoding.h"
#include "ui_fixture.h"

namespace sorvel::qt {
namespace {

using testing::Child;
using testing::OnNextModal;

class ChapterWindowTest : public ::testing::Test {
 protected:
  // A plain text chapter of two paragraphs in the program's folder.
  QString WriteChapter() {
    const std::filesystem::path path = folder_.Folder() / "chapter.txt";
    std::ofstream(path, std::ios::binary) << "第一段正文。\n第二段正文。\n";
    return QString::fromStdString(path.string());
  }
  // Drops `file` on `target` as a file manager would.
  static void Drop(QWidget& target, const QString& file) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
  }

  testing::TempProgramFolder folder_;
};

TEST_F(ChapterWindowTest, TheChaptersRowIsBuiltFromTheTable) {
  MainWindow window;
  EXPECT_EQ(Child<QPushButton>(window, QStringLiteral("按钮9"))->text(),
            QStringLiteral("打开文档…"));
  EXPECT_EQ(Child<QPushButton>(window, QStringLiteral("按钮10"))->text(),
            QStringLiteral("关闭文档"));
  EXPECT_EQ(Child<QPushButton>(window, QStringLiteral("按钮11"))->text(),
            QStringLiteral("保存文档"));
  auto* bar = Child<QProgressBar>(window, QStringLiteral("进度条1"));
  window.SetProgress(3, 12);
  EXPECT_EQ(bar->maximum(), 12);
  EXPECT_EQ(bar->value(), 3);
  window.SetProgress(0, 0);
  EXPECT_EQ(bar->value(), 0);
}

TEST_F(ChapterWindowTest, AFileDroppedOnTheWindowOrABoxOpensAndTheSourceBoxIsReadOnly) {
  if (!app::ChapterDocument::Available())
    GTEST_SKIP() << "this build reads no documents";
  const QString file = WriteChapter();
  for (const bool onBox : {false, true}) {
    SCOPED_TRACE(onBox ? "on the source box" : "on the window");
    MainWindow window;
    Drop(onBox ? *window.Box(1)->viewport() : static_cast<QWidget&>(window), file);
    EXPECT_TRUE(window.Presenter().HasDocument());
    EXPECT_TRUE(window.Box(1)->isReadOnly());
    EXPECT_EQ(window.Box(1)->toPlainText(), QStringLiteral("第一段正文。\n第二段正文。"));
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("chapter.txt - ")));
    Child<QPushButton>(window, QStringLiteral("按钮10"))->click();  // 关闭文档
    EXPECT_FALSE(window.Presenter().HasDocument());
    EXPECT_FALSE(window.Box(1)->isReadOnly());
  }
}

TEST_F(ChapterWindowTest, TheCommandLinesFileOpensAndABadOneOnlySaysWhy) {
  if (!app::ChapterDocument::Available())
    GTEST_SKIP() << "this build reads no documents";
  MainWindow window;
  const QString missing = QString::fromStdString((folder_.Folder() / "没有.docx").string());
  OnNextModal([](QDialog& box) { box.reject(); });
  window.OpenDocumentFile(missing);
  EXPECT_FALSE(window.Presenter().HasDocument());
  window.OpenDocumentFile(WriteChapter());
  EXPECT_TRUE(window.Presenter().HasDocument());
}

TEST_F(ChapterWindowTest, TheQuestionBoxStartsOnEnterAndCancelsOnEsc) {
  MainWindow window;
  for (const auto& [key, started] : {std::pair{Qt::Key_Return, true}, {Qt::Key_Escape, false}}) {
    OnNextModal([key = key](QDialog& box) { QTest::keyClick(&box, key); });
    EXPECT_EQ(window.AskToStart(u"即将改写。是否开始？"), started);
  }
}

}  // namespace
}  // namespace sorvel::qt

// The Qt main window's 历史 button and list window, against the fake services and a real store
// in the test's program folder: open, search, 恢复 and 删除. What the list does is tested in
// tests/app; here, that the window draws it and forwards its events.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <string>

#include "app/window_texts.h"
#include "config/baidu_account_config.h"
#include "qt/history_window.h"
#include "qt/main_window.h"
#include "support/fake_baidu_service.h"
#include "support/fake_sogou_service.h"
#include "text/encoding.h"
#include "ui_fixture.h"

namespace sorvel::qt {
namespace {

using sorvel::testing::FakeBaiduService;
using sorvel::testing::FakeSogouService;
using testing::Child;
using testing::OnNextModal;
using testing::WaitUntil;

QString Name(const char* utf8) {
  return QString::fromUtf8(utf8);
}

class HistoryWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.StoreEndpoints(baidu_.Url(), sogou_.Url());
    folder_.Store("", FakeBaiduService::kAppId, FakeBaiduService::kAppKey);
    ASSERT_TRUE(config::SaveBaiduAccount({accounts::BaiduEdition::kPremium, false}));
  }
  // Presses 修改 over `source` and waits until the press is kept.
  static void Press(MainWindow& window, const std::string& source) {
    window.SetBoxText(1, text::Utf8ToUtf16(source));
    const std::size_t kept = window.Presenter().ListHistory("").size();
    Child<QPushButton>(window, QStringLiteral("按钮1"))->click();
    ASSERT_TRUE(WaitUntil([&] { return window.Presenter().ListHistory("").size() > kept; }));
  }
  static std::string Box(const MainWindow& window, int box) {
    return text::Utf16ToUtf8(window.BoxText(box));
  }

  FakeBaiduService baidu_;
  FakeSogouService sogou_;
  testing::TempProgramFolder folder_;
};

TEST_F(HistoryWindowTest, OpensFromTheMainWindowSearchesRestoresAndRemoves) {
  MainWindow window;
  window.show();
  auto* button = Child<QPushButton>(window, QStringLiteral("按钮8"));
  EXPECT_EQ(button->text(), Name(app::kHistoryCaption));
  Press(window, "第一篇论文的段落。");
  Press(window, "第二篇文章的段落。");
  const std::size_t sent = baidu_.RequestCount() + sogou_.RequestCount();

  bool checked = false;
  OnNextModal([&](QDialog& dialog) {
    auto* history = qobject_cast<HistoryWindow*>(&dialog);
    ASSERT_NE(history, nullptr);
    auto* rows = Child<QListWidget>(dialog, Name(app::kHistoryRows));
    ASSERT_EQ(rows->count(), 2);
    EXPECT_TRUE(rows->item(0)->text().contains(QStringLiteral("第二篇")));
    EXPECT_EQ(Child<QLabel>(dialog, Name(app::kHistoryStatus))->text(),
              Name(app::HistoryCountText(2).c_str()));

    // The search field narrows the list to the sources that hold its text.
    Child<QLineEdit>(dialog, Name(app::kHistorySearchField))->setText(QStringLiteral("论文"));
    ASSERT_EQ(rows->count(), 1);
    EXPECT_TRUE(rows->item(0)->text().contains(QStringLiteral("第一篇")));
    Child<QLineEdit>(dialog, Name(app::kHistorySearchField))->clear();
    ASSERT_EQ(rows->count(), 2);

    // 删除 removes the selected press.
    rows->setCurrentRow(0);
    Child<QPushButton>(dialog, Name(app::kHistoryRemoveButton))->click();
    ASSERT_EQ(rows->count(), 1);
    EXPECT_TRUE(rows->item(0)->text().contains(QStringLiteral("第一篇")));

    // 恢复 puts it back and closes the list.
    rows->setCurrentRow(0);
    Child<QPushButton>(dialog, Name(app::kHistoryRestoreButton))->click();
    checked = true;
  });
  button->click();
  EXPECT_TRUE(checked);
  EXPECT_EQ(Box(window, 1), "第一篇论文的段落。");
  EXPECT_NE(Box(window, 2).find("第一篇论文的段落"), std::string::npos);
  EXPECT_EQ(baidu_.RequestCount() + sogou_.RequestCount(), sent);
  EXPECT_EQ(window.Presenter().ListHistory("").size(), 1u);
}

TEST_F(HistoryWindowTest, ClearAsksFirstAndEscClosesTheListChangingNothing) {
  MainWindow window;
  window.show();
  Press(window, "要清空的段落。");
  const std::string shown = Box(window, 2);
  bool checked = false;
  OnNextModal([&](QDialog& dialog) {
    auto* rows = Child<QListWidget>(dialog, Name(app::kHistoryRows));
    ASSERT_EQ(rows->count(), 1);
    // The question is answered No first: nothing goes.
    OnNextModal([](QDialog& question) {
      auto* box = qobject_cast<QMessageBox*>(&question);
      ASSERT_NE(box, nullptr);
      box->button(QMessageBox::No)->click();
    });
    Child<QPushButton>(dialog, Name(app::kHistoryClearButton))->click();
    EXPECT_EQ(rows->count(), 1);
    OnNextModal([](QDialog& question) {
      qobject_cast<QMessageBox*>(&question)->button(QMessageBox::Yes)->click();
    });
    Child<QPushButton>(dialog, Name(app::kHistoryClearButton))->click();
    EXPECT_EQ(rows->count(), 0);
    EXPECT_EQ(Child<QLabel>(dialog, Name(app::kHistoryStatus))->text(), Name(app::kHistoryEmpty));
    dialog.reject();  // what Esc does
    checked = true;
  });
  Child<QPushButton>(window, QStringLiteral("按钮8"))->click();
  EXPECT_TRUE(checked);
  EXPECT_EQ(Box(window, 2), shown);
}

}  // namespace
}  // namespace sorvel::qt

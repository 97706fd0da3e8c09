// The settings window drawn with Qt: its controls built from the table, its fields filled and
// read by the settings form, and its keys and buttons reaching the form (the form's behaviour
// is tested in tests/app).

#include "qt/settings_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <memory>
#include <vector>

#include "accounts/usage_texts.h"
#include "app/control_table.h"
#include "app/url_opener.h"
#include "app/window_texts.h"
#include "config/baidu_account_config.h"
#include "config/config.h"
#include "config/options.h"
#include "qt/qt_text.h"
#include "ui_fixture.h"

namespace sorvel::qt {
namespace {

using testing::Child;
using testing::TempProgramFolder;
using testing::WaitUntil;

QString Named(std::string_view name) {
  return FromUtf8(name);
}

// Where a save goes into force; the main window's presenter in the program.
class RecordingTarget final : public app::SettingsTarget {
 public:
  std::vector<config::Settings> applied;
  std::vector<services::SecondServiceChoice> secondApplied;
  void ApplySettings(const config::Settings& settings) override { applied.push_back(settings); }
  void ApplySecondService(const services::SecondServiceChoice& choice) override {
    secondApplied.push_back(choice);
  }
  std::vector<bool> historyApplied;
  int cleared = 0;
  void ApplyHistoryKept(bool keep) override { historyApplied.push_back(keep); }
  bool ClearHistory() override {
    ++cleared;
    return true;
  }
};

class SettingsWindowTest : public ::testing::Test {
 protected:
  // Opened as the main window opens it, but shown without a nested loop so the test can
  // drive it; `open()` makes it window-modal over its owner just the same.
  std::unique_ptr<SettingsWindow> Open(app::SettingsReason reason = app::SettingsReason::kAsked) {
    auto window = std::make_unique<SettingsWindow>(target_, &owner_, reason);
    window->open();
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000));
    return window;
  }
  QLineEdit* Field(const SettingsWindow& window, const char* name) {
    return Child<QLineEdit>(window, Named(name));
  }
  void Fill(const SettingsWindow& window, const QString& title, const QString& appId,
            const QString& key) {
    Field(window, "编辑框3")->setText(title);
    Field(window, "编辑框1")->setText(appId);
    Field(window, "编辑框2")->setText(key);
  }

  TempProgramFolder folder_;
  RecordingTarget target_;
  QWidget owner_;
};

TEST_F(SettingsWindowTest, ControlsAreBuiltFromTheTable) {
  for (const auto reason :
       {app::SettingsReason::kAsked, app::SettingsReason::kCredentialsMissing}) {
    auto window = Open(reason);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("设置参数"));
    // The outer size less a 3-pixel fixed frame and a 22-pixel caption.
    const app::LayoutSize outer = app::SettingsOuterSize(reason);
    EXPECT_EQ(window->size(), QSize(outer.width - 6, outer.height - 28));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_TRUE(window->isModal());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(window->frameGeometry().topLeft(),
              QPoint((screen.width() - outer.width) / 2, (screen.height() - outer.height) / 2));
    for (const app::ControlEntry& control : app::SettingsControls(reason)) {
      SCOPED_TRACE(control.name);
      auto* widget = Child<QWidget>(*window, Named(control.name));
      EXPECT_EQ(widget->geometry(), QRect(control.place.left, control.place.top,
                                          control.place.width, control.place.height));
      EXPECT_TRUE(window->rect().contains(widget->geometry()));
      if (auto* label = qobject_cast<QLabel*>(widget)) {
        // Labels without a text of their own show this month's use, filled in on opening.
        if (control.text[0] == '\0')
          EXPECT_TRUE(label->text().startsWith(QStringLiteral("本月经本程序已用")) ||
                      label->text().startsWith(QStringLiteral("腾讯云本月经本程序已用")))
              << label->text().toStdString();
        else
          EXPECT_EQ(label->text(), Named(control.text));
      } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        EXPECT_EQ(button->text(), Named(control.text));
      } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        // The key and the SecretKey as dots, the APPID, the SecretId and the title in clear.
        EXPECT_EQ(field->echoMode(), control.kind == app::ControlKind::kSecretField
                                         ? QLineEdit::Password
                                         : QLineEdit::Normal);
      } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        EXPECT_EQ(box->text(), Named(control.text));
      } else if (auto* choice = qobject_cast<QComboBox*>(widget)) {
        const std::vector<std::string_view> items = app::ChoiceItems(control);
        ASSERT_EQ(choice->count(), static_cast<int>(items.size()));
        for (std::size_t i = 0; i < items.size(); ++i)
          EXPECT_EQ(choice->itemText(static_cast<int>(i)), Named(items[i]));
      }
    }
    EXPECT_TRUE(Child<QPushButton>(*window, Named("按钮2"))->isDefault());
  }
}

TEST_F(SettingsWindowTest, FieldsShowTheStoredSettingsAndASaveTakesWhatIsTyped) {
  ASSERT_TRUE(config::SaveConfig("论文标题𠮷", "20150630", "secret-key"));
  auto window = Open();
  EXPECT_EQ(Field(*window, "编辑框3")->text(), QStringLiteral("论文标题𠮷"));
  EXPECT_EQ(Field(*window, "编辑框1")->text(), QStringLiteral("20150630"));
  EXPECT_EQ(Field(*window, "编辑框2")->text(), QStringLiteral("secret-key"));
  Fill(*window, QStringLiteral(" 我的 标题 CO₂ 😀"), QStringLiteral(" id𠮷\t"),
       QStringLiteral("ké😀"));
  Child<QPushButton>(*window, Named("按钮2"))->click();
  ASSERT_EQ(target_.applied.size(), 1u);
  EXPECT_EQ(target_.applied[0].title, " 我的 标题 CO₂ 😀");
  EXPECT_EQ(target_.applied[0].appId, "id𠮷");
  EXPECT_EQ(target_.applied[0].appKey, "ké😀");
  EXPECT_EQ(window->result(), QDialog::Accepted);
  EXPECT_FALSE(window->isVisible());
}

// Each 显示 box shows its own secret field in the clear while it is ticked.
TEST_F(SettingsWindowTest, TheRevealBoxesShowTheirSecretFields) {
  folder_.Store("", "id", "key");
  auto window = Open();
  auto* key = Field(*window, "编辑框2");
  auto* secretKey = Field(*window, "编辑框5");
  auto* showKey = Child<QCheckBox>(*window, Named("显示框1"));
  auto* showSecretKey = Child<QCheckBox>(*window, Named("显示框2"));
  EXPECT_EQ(showKey->text(), QStringLiteral("显示"));
  EXPECT_FALSE(showKey->isChecked());
  showKey->click();
  EXPECT_TRUE(showKey->isChecked());
  EXPECT_EQ(key->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(secretKey->echoMode(), QLineEdit::Password);
  showSecretKey->click();
  EXPECT_EQ(secretKey->echoMode(), QLineEdit::Normal);
  showKey->click();
  EXPECT_EQ(key->echoMode(), QLineEdit::Password);
  EXPECT_EQ(key->text(), QStringLiteral("key"));  // hiding changes nothing of the text
}

TEST_F(SettingsWindowTest, TheBaiduAccountRowsShowWhatIsStoredAndTheirChoiceIsSaved) {
  folder_.Store("", "id", "key");
  ASSERT_TRUE(config::SaveBaiduAccount({accounts::BaiduEdition::kAdvanced, false}));
  auto window = Open();
  auto* edition = Child<QComboBox>(*window, Named("选择框1"));
  auto* beyondFree = Child<QCheckBox>(*window, Named("复选框1"));
  EXPECT_EQ(edition->currentIndex(), 1);
  EXPECT_FALSE(beyondFree->isChecked());
  EXPECT_EQ(Child<QLabel>(*window, Named("标签5"))->text(),
            QStringLiteral("本月经本程序已用 0 / 1,000,000 字符"));
  edition->setCurrentIndex(2);
  beyondFree->setChecked(true);
  Child<QPushButton>(*window, Named("按钮2"))->click();
  const config::BaiduAccountSettings stored = config::LoadBaiduAccount();
  EXPECT_EQ(stored.edition, accounts::BaiduEdition::kPremium);
  EXPECT_TRUE(stored.beyondFree);
}

TEST_F(SettingsWindowTest, EscAndTheCloseBoxSaveNothing) {
  folder_.Store("旧标题", "old-id", "old-key");
  for (const bool useEsc : {true, false}) {
    SCOPED_TRACE(useEsc ? "Esc" : "close box");
    auto window = Open();
    Fill(*window, QStringLiteral("新标题"), QStringLiteral("new-id"), QStringLiteral("new-key"));
    if (useEsc) {
      QTest::keyClick(Field(*window, "编辑框2"), Qt::Key_Escape);
    } else {
      window->close();
    }
    EXPECT_TRUE(WaitUntil([&] { return !window->isVisible(); }));
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_TRUE(target_.applied.empty());
    const config::Settings stored = config::LoadConfig();
    EXPECT_EQ(stored.title, "旧标题");
    EXPECT_EQ(stored.appId, "old-id");
    // The next opening shows the stored values again.
    auto again = Open();
    EXPECT_EQ(Field(*again, "编辑框1")->text(), QStringLiteral("old-id"));
  }
}

TEST_F(SettingsWindowTest, EnterInAnyFieldSavesAndCloses) {
  for (const char* name : {"编辑框3", "编辑框1", "编辑框2"}) {
    SCOPED_TRACE(name);
    target_.applied.clear();
    auto window = Open();
    Fill(*window, QString::fromUtf8(name), QStringLiteral("id"), QStringLiteral("key"));
    QLineEdit* field = Field(*window, name);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(WaitUntil([&] { return !window->isVisible(); }));
    EXPECT_EQ(window->result(), QDialog::Accepted);
    ASSERT_EQ(target_.applied.size(), 1u);
    EXPECT_EQ(target_.applied[0].appId, "id");
    EXPECT_EQ(config::LoadConfig().title, name);
  }
}

TEST_F(SettingsWindowTest, ApplyOpensTheProductPageAndLeavesTheWindowOpen) {
  std::vector<std::string> opened;
  app::SetUrlOpener([&](std::string_view url) { opened.emplace_back(url); });
  auto window = Open();
  Fill(*window, QStringLiteral("t"), QStringLiteral("typed id"), QStringLiteral("typed key"));
  Child<QPushButton>(*window, Named("按钮1"))->click();
  app::SetUrlOpener([](std::string_view) {});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://fanyi-api.baidu.com/api/trans/product/index");
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(Field(*window, "编辑框1")->text(), QStringLiteral("typed id"));
  EXPECT_FALSE(folder_.ConfigExists());
  EXPECT_TRUE(target_.applied.empty());
}

// 选择框2 and the Tencent keys reach the form both ways; 获取腾讯云密钥 opens Tencent Cloud's
// key page and leaves the window open.
TEST_F(SettingsWindowTest, TheSecondServiceRowsAndTheKeysButton) {
  ASSERT_TRUE(config::SaveSecondService(true, "AKID旧", "old-secret"));
  std::vector<std::string> opened;
  app::SetUrlOpener([&](std::string_view url) { opened.emplace_back(url); });
  auto window = Open();
  auto* choice = Child<QComboBox>(*window, Named("选择框2"));
  EXPECT_EQ(choice->currentIndex(), 1);
  EXPECT_EQ(Field(*window, "编辑框4")->text(), QStringLiteral("AKID旧"));
  EXPECT_EQ(Field(*window, "编辑框5")->text(), QStringLiteral("old-secret"));
  Child<QPushButton>(*window, Named("按钮3"))->click();
  app::SetUrlOpener([](std::string_view) {});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://console.cloud.tencent.com/cam/capi");
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(target_.secondApplied.empty());

  choice->setCurrentIndex(0);
  Field(*window, "编辑框4")->setText(QStringLiteral(" AKIDnew\t"));
  Child<QPushButton>(*window, Named("按钮2"))->click();
  ASSERT_EQ(target_.secondApplied.size(), 1u);
  EXPECT_EQ(target_.secondApplied[0].service, services::SecondService::kSogou);
  EXPECT_EQ(target_.secondApplied[0].tencent.secretId, "AKIDnew");
  EXPECT_EQ(target_.secondApplied[0].tencent.secretKey, "old-secret");
  const config::SecondServiceSettings stored = config::LoadSecondService();
  EXPECT_FALSE(stored.useTencent);
  EXPECT_EQ(stored.secretId, "AKIDnew");
  EXPECT_FALSE(window->isVisible());
}

// 保存历史记录 shows [Options] History and a save writes it; 清空历史 asks over the window, with
// 否 as the default button: 否 clears nothing, 是 clears and a message over the window says so.
TEST_F(SettingsWindowTest, TheHistoryRows) {
  ASSERT_TRUE(config::SaveHistory(false));
  auto window = Open();
  auto* keep = Child<QCheckBox>(*window, Named("复选框3"));
  EXPECT_FALSE(keep->isChecked());

  QString asked;
  QString told;
  const auto answer = [&](QMessageBox::StandardButton button) {
    testing::OnNextModal([&, button, over = window.get()](QDialog& dialog) {
      auto* box = qobject_cast<QMessageBox*>(&dialog);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->parentWidget(), over);
      EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
      EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::No));
      // Named in Chinese, as the window is: Qt would say Yes and No.
      EXPECT_EQ(box->button(QMessageBox::Yes)->text(), QStringLiteral("是"));
      EXPECT_EQ(box->button(QMessageBox::No)->text(), QStringLiteral("否"));
      asked = box->text();
      box->button(button)->click();
      if (button != QMessageBox::Yes)
        return;
      // The message that says it is done follows the question.
      testing::OnNextModal([&](QDialog& next) {
        auto* message = qobject_cast<QMessageBox*>(&next);
        ASSERT_NE(message, nullptr);
        told = message->text();
        EXPECT_EQ(message->button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
        message->accept();
      });
    });
  };
  answer(QMessageBox::No);
  Child<QPushButton>(*window, Named("按钮5"))->click();
  EXPECT_EQ(asked, FromUtf8(app::kHistoryClearQuestion));
  EXPECT_EQ(target_.cleared, 0);

  answer(QMessageBox::Yes);
  Child<QPushButton>(*window, Named("按钮5"))->click();
  EXPECT_EQ(target_.cleared, 1);
  EXPECT_EQ(told, FromUtf8(app::kHistoryClearedNotice));
  EXPECT_TRUE(window->isVisible());

  keep->setChecked(true);
  Child<QPushButton>(*window, Named("按钮2"))->click();
  EXPECT_EQ(target_.historyApplied, std::vector<bool>{true});
  EXPECT_TRUE(config::LoadHistory());
}

TEST_F(SettingsWindowTest, ASaveThatFailsIsToldInAMessageBoxOverTheWindow) {
  // A folder where Config.ini should be: it cannot be written, for root too.
  std::filesystem::create_directory(folder_.ConfigFile());
  auto window = Open();
  Fill(*window, QStringLiteral("标题"), QStringLiteral("my-app-id"), QStringLiteral("my-key"));
  QString notice;
  QWidget* over = nullptr;
  testing::OnNextModal([&](QDialog& dialog) {
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
      notice = box->text();
      over = box->parentWidget();
      box->accept();
    }
  });
  Child<QPushButton>(*window, Named("按钮2"))->click();
  EXPECT_TRUE(notice.contains(QStringLiteral("Config.ini"))) << notice.toStdString();
  EXPECT_EQ(over, window.get());
  EXPECT_EQ(target_.applied.size(), 1u);  // in force for this run all the same
  EXPECT_FALSE(window->isVisible());
}

// The controls that take the focus, in table order: the order Tab should follow.
std::vector<QString> TabStops(app::ControlTable table) {
  std::vector<QString> stops;
  for (const app::ControlEntry& control : table) {
    switch (control.kind) {
      case app::ControlKind::kField:
      case app::ControlKind::kSecretField:
      case app::ControlKind::kRevealToggle:
      case app::ControlKind::kButton:
      case app::ControlKind::kDefaultButton:
      case app::ControlKind::kChoice:
      case app::ControlKind::kCheckBox:
        stops.push_back(Named(control.name));
        break;
      default:
        break;
    }
  }
  return stops;
}

// Tab goes down the groups as the table lists them, the buttons last, and round to the title.
TEST_F(SettingsWindowTest, TabFollowsTheGroups) {
  for (const auto reason :
       {app::SettingsReason::kAsked, app::SettingsReason::kCredentialsMissing}) {
    auto window = Open(reason);
    const std::vector<QString> expected = TabStops(app::SettingsControls(reason));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(QApplication::focusWidget()->objectName(), expected.front());  // the title
    std::vector<QString> visited{QApplication::focusWidget()->objectName()};
    for (std::size_t step = 0; step < expected.size(); ++step) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      visited.push_back(QApplication::focusWidget()->objectName());
    }
    std::vector<QString> once = expected;
    once.push_back(expected.front());
    EXPECT_EQ(visited, once);
  }
}

// 保存设置 and 取消 stand at the bottom right below everything else; 取消 closes as Esc does.
TEST_F(SettingsWindowTest, TheButtonsAtTheBottomAndCancelSavesNothing) {
  folder_.Store("旧标题", "old-id", "old-key");
  auto window = Open();
  auto* save = Child<QPushButton>(*window, Named("按钮2"));
  auto* cancel = Child<QPushButton>(*window, Named("按钮4"));
  EXPECT_EQ(cancel->text(), QStringLiteral("取消"));
  EXPECT_TRUE(save->isDefault());
  EXPECT_FALSE(cancel->isDefault());
  EXPECT_EQ(save->y(), cancel->y());
  EXPECT_LT(save->geometry().right(), cancel->x());
  EXPECT_LE(window->width() - cancel->geometry().right(), 12);
  EXPECT_LE(window->height() - cancel->geometry().bottom(), 12);
  for (QWidget* control : window->findChildren<QWidget*>()) {
    if (control->objectName().isEmpty() || control == save || control == cancel ||
        control->parentWidget() != window.get() ||
        control->objectName() == QStringLiteral("版本标签"))
      continue;
    EXPECT_LE(control->geometry().bottom(), save->y()) << control->objectName().toStdString();
  }
  EXPECT_LT(Child<QLabel>(*window, Named("版本标签"))->geometry().right(), save->x());

  Fill(*window, QStringLiteral("新标题"), QStringLiteral("new-id"), QStringLiteral("new-key"));
  cancel->click();
  EXPECT_TRUE(WaitUntil([&] { return !window->isVisible(); }));
  EXPECT_EQ(window->result(), QDialog::Rejected);
  EXPECT_TRUE(target_.applied.empty());
  EXPECT_EQ(config::LoadConfig().title, "旧标题");
  EXPECT_EQ(config::LoadConfig().appId, "old-id");
}

// Every text shows whole in its control: captions, check boxes, buttons, group titles, the
// lists' items, and the use lines with the largest figures of a normal month. Qt scales a
// window by its scale factor as a whole, so what fits here fits at 125 % and 150 % too; the
// suite runs this test once more with QT_SCALE_FACTOR=1.5. The outer size fits a 1366 x 768
// screen at 125 %.
TEST_F(SettingsWindowTest, EveryTextFitsItsControl) {
  for (const auto reason :
       {app::SettingsReason::kAsked, app::SettingsReason::kCredentialsMissing}) {
    auto window = Open(reason);
    Child<QLabel>(*window, Named("标签5"))
        ->setText(FromUtf8(accounts::MonthlyUseLine(2'000'000, 2'000'000)));
    Child<QLabel>(*window, Named("标签9"))
        ->setText(FromUtf8("腾讯云" + accounts::MonthlyUseLine(5'000'000, 5'000'000)));
    for (const app::ControlEntry& control : app::SettingsControls(reason)) {
      SCOPED_TRACE(control.name);
      auto* widget = Child<QWidget>(*window, Named(control.name));
      const QSize needed = widget->minimumSizeHint();
      EXPECT_LE(needed.width(), widget->width());
      if (qobject_cast<QGroupBox*>(widget) == nullptr) {
        EXPECT_LE(needed.height(), widget->height());
      }
    }
    const QSize outer = window->frameGeometry().size();
    EXPECT_LE(outer.width() * 5 / 4, 1366);
    EXPECT_LE(outer.height() * 5 / 4, 768 - 48);
  }
}

}  // namespace
}  // namespace sorvel::qt

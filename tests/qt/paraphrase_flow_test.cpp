// 修改 from the Qt main window against the fake services on loopback: a whole job through the
// window's own wake, the settings window when credentials are missing, and shut-down while
// requests hang. The behaviour behind them is tested in tests/app.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "config/baidu_account_config.h"
#include "config/config.h"
#include "qt/main_window.h"
#include "qt/settings_window.h"
#include "qt/text_box.h"
#include "support/beyond_gbk.h"
#include "support/fake_baidu_service.h"
#include "support/fake_sogou_service.h"
#include "support/fake_tencent_service.h"
#include "text/encoding.h"
#include "text/stand_ins.h"
#include "ui_fixture.h"

namespace sorvel::qt {
namespace {

using sorvel::testing::FakeBaiduService;
using sorvel::testing::FakeSogouService;
using sorvel::testing::FakeTencentService;
using testing::Child;
using testing::WaitUntil;
using namespace std::chrono_literals;

// Waits keep the event loop running: the workers' box reads and writes are carried out by
// the UI thread, so blocking it would hold them up.
class ParaphraseFlowTest : public ::testing::Test {
 protected:
  void StoreEndpoints() { folder_.StoreEndpoints(baidu_.Url(), sogou_.Url()); }
  void StoreCredentials() {
    folder_.Store("", FakeBaiduService::kAppId, FakeBaiduService::kAppKey);
    StorePremiumEdition();
  }
  // These tests are not about the pace: the premium edition's 100 requests a second cost them
  // no waiting worth the name.
  static void StorePremiumEdition() {
    ASSERT_TRUE(config::SaveBaiduAccount({accounts::BaiduEdition::kPremium, false}));
  }

  static std::string BoxUtf8(const MainWindow& window, int number) {
    return text::Utf16ToUtf8(window.BoxText(number));
  }
  static QString LabelText(const MainWindow& window, int number) {
    return Child<QLabel>(window, QStringLiteral("标签%1").arg(number))->text();
  }
  static void SetSource(MainWindow& window, const std::string& utf8) {
    window.SetBoxText(1, text::Utf8ToUtf16(utf8));
  }
  static void ClickModify(const MainWindow& window) {
    Child<QPushButton>(window, QStringLiteral("按钮1"))->click();
  }

  // The services outlive the window (declared first, destroyed last).
  FakeBaiduService baidu_;
  FakeSogouService sogou_;
  testing::TempProgramFolder folder_;
};

// Every character of the source reaches both services and comes back in all four boxes, those
// GBK lacks included (the fake Baidu service answers only a request signed over the UTF-8 of
// its q); each counter counts a character beyond the Basic Multilingual Plane once.
TEST_F(ParaphraseFlowTest, AWholeJobFillsAllFourBoxes) {
  StoreCredentials();
  StoreEndpoints();
  const std::string passage(sorvel::testing::kBeyondGbkPassage);
  struct Case {
    std::string source;
    int characters;
  };
  const Case cases[] = {
      {"论文", 2},
      {passage, sorvel::testing::kBeyondGbkPassageCharacters},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    MainWindow window;
    window.show();
    SetSource(window, c.source);
    ClickModify(window);

    // Pipelines: 1 Baidu-Baidu, 2 Sogou-Sogou, 3 Sogou then Baidu, 4 Baidu then Sogou.
    const std::string expected[4] = {
        "[Baidu en>zh] [Baidu zh>en] " + c.source,
        "[Sogou en>zh] [Sogou zh>en] " + c.source,
        "[Baidu en>zh] [Sogou zh>en] " + c.source,
        "[Sogou en>zh] [Baidu zh>en] " + c.source,
    };
    ASSERT_TRUE(WaitUntil([&] {
      for (int i = 0; i < 4; ++i) {
        if (BoxUtf8(window, i + 2) != expected[i])
          return false;
      }
      return true;
    })) << BoxUtf8(window, 2)
        << " | " << BoxUtf8(window, 3) << " | " << BoxUtf8(window, 4) << " | "
        << BoxUtf8(window, 5);
    for (int i = 0; i < 4; ++i) {
      // 28 characters of tags before the source.
      EXPECT_EQ(LabelText(window, i + 2), QStringLiteral("%1字").arg(28 + c.characters)) << i + 2;
    }
    EXPECT_TRUE(WaitUntil([&] { return !window.Engine().Busy(); }));
    // The first legs sent the source, its kept items (CO₂, Schrödinger, ...) as stand-ins;
    // the signed requests carried the stored APPID.
    const std::string sent =
        text::ReplaceKeptItems(c.source, text::FindKeptItems(c.source, {})).text;
    const auto sentSource = [&](const auto& requests, const char* field) {
      return std::count_if(requests.begin(), requests.end(),
                           [&](const auto& request) { return request.FormField(field) == sent; });
    };
    EXPECT_EQ(sentSource(baidu_.Requests(), "q"), 1);
    EXPECT_EQ(sentSource(sogou_.Requests(), "text"), 1);
    for (const auto& request : baidu_.Requests())
      EXPECT_EQ(request.FormField("appid"), FakeBaiduService::kAppId);
  }
}

TEST_F(ParaphraseFlowTest, ModifyWithoutCredentialsOpensTheSettingsWindowAndStartsNothing) {
  StoreEndpoints();
  MainWindow window;
  window.show();
  bool sawSettings = false;
  testing::OnNextModal([&](QDialog& dialog) {
    sawSettings = qobject_cast<SettingsWindow*>(&dialog) != nullptr;
    // A line above the fields says why it opened.
    EXPECT_NE(dialog.findChild<QLabel*>(QStringLiteral("提示标签")), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
    EXPECT_EQ(dialog.parentWidget(), &window);
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    dialog.reject();
  });
  ClickModify(window);  // returns when the settings window has closed
  EXPECT_TRUE(sawSettings);
  EXPECT_EQ(window.Engine().CurrentJob(), 0u);
  EXPECT_FALSE(window.Engine().Busy());
  EXPECT_EQ(baidu_.RequestCount() + sogou_.RequestCount(), 0u);
  EXPECT_EQ(BoxUtf8(window, 2), "");
}

TEST_F(ParaphraseFlowTest, SavingCredentialsLetsTheNextModifyRunAJob) {
  StorePremiumEdition();
  StoreEndpoints();
  MainWindow window;
  window.show();
  testing::OnNextModal([&](QDialog& dialog) {
    Child<QLineEdit>(dialog, QStringLiteral("编辑框3"))->setText(QStringLiteral("毕业论文"));
    // A pasted APPID with a stray line-break space around it still signs correctly.
    Child<QLineEdit>(dialog, QStringLiteral("编辑框1"))
        ->setText(QStringLiteral(" ") + QString::fromLatin1(FakeBaiduService::kAppId) +
                  QStringLiteral("\t"));
    Child<QLineEdit>(dialog, QStringLiteral("编辑框2"))
        ->setText(QString::fromLatin1(FakeBaiduService::kAppKey));
    Child<QPushButton>(dialog, QStringLiteral("按钮2"))->click();
  });
  ClickModify(window);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Sorvel——毕业论文"));
  EXPECT_EQ(window.Engine().CurrentJob(), 0u);  // closing the window starts nothing
  const config::Settings stored = config::LoadConfig();
  EXPECT_EQ(stored.appId, FakeBaiduService::kAppId);
  EXPECT_EQ(stored.appKey, FakeBaiduService::kAppKey);

  SetSource(window, "你好");
  ClickModify(window);
  EXPECT_NE(window.Engine().CurrentJob(), 0u);
  EXPECT_TRUE(WaitUntil([&] { return BoxUtf8(window, 2) == "[Baidu en>zh] [Baidu zh>en] 你好"; }))
      << BoxUtf8(window, 2);
}

// With Tencent chosen in Config.ini it takes Sogou's place in 参考二..四 and Sogou hears
// nothing; choosing Sogou in the settings window serves the next press without a restart.
TEST_F(ParaphraseFlowTest, TheSecondServiceFromConfigIniAndFromTheSettingsWindow) {
  FakeTencentService tencent;
  StoreCredentials();
  folder_.StoreEndpoints(baidu_.Url(), sogou_.Url(), tencent.Url());
  ASSERT_TRUE(config::SaveSecondService(true, FakeTencentService::kSecretId,
                                        FakeTencentService::kSecretKey));
  const auto results = [](const std::string& second, const std::string& source) {
    return std::vector<std::string>{
        "[Baidu en>zh] [Baidu zh>en] " + source,
        "[" + second + " en>zh] [" + second + " zh>en] " + source,
        "[Baidu en>zh] [" + second + " zh>en] " + source,
        "[" + second + " en>zh] [Baidu zh>en] " + source,
    };
  };
  MainWindow window;
  window.show();
  const auto press = [&](const std::string& source, const std::vector<std::string>& expected) {
    SetSource(window, source);
    ClickModify(window);
    EXPECT_TRUE(WaitUntil([&] {
      for (int i = 0; i < 4; ++i) {
        if (BoxUtf8(window, i + 2) != expected[static_cast<std::size_t>(i)])
          return false;
      }
      return !window.Engine().Busy();
    })) << BoxUtf8(window, 2)
        << " | " << BoxUtf8(window, 3) << " | " << BoxUtf8(window, 4) << " | "
        << BoxUtf8(window, 5);
  };
  press("论文", results("Tencent", "论文"));
  EXPECT_EQ(sogou_.RequestCount(), 0u);
  EXPECT_EQ(tencent.RequestCount(), 3u);
  EXPECT_TRUE(tencent.ErrorsGiven().empty());

  testing::OnNextModal([&](QDialog& dialog) {
    auto* choice = Child<QComboBox>(dialog, QStringLiteral("选择框2"));
    EXPECT_EQ(choice->currentIndex(), 1);
    EXPECT_EQ(Child<QLineEdit>(dialog, QStringLiteral("编辑框4"))->text(),
              QString::fromLatin1(FakeTencentService::kSecretId));
    choice->setCurrentIndex(0);
    Child<QPushButton>(dialog, QStringLiteral("按钮2"))->click();
  });
  Child<QPushButton>(window, QStringLiteral("按钮6"))->click();
  EXPECT_FALSE(config::LoadSecondService().useTencent);
  press("你好", results("Sogou", "你好"));
  EXPECT_EQ(tencent.RequestCount(), 3u);
  window.close();
}

TEST_F(ParaphraseFlowTest, ClosingWhileRequestsHangEndsPromptly) {
  StoreCredentials();
  StoreEndpoints();
  baidu_.SetMode(FakeBaiduService::Mode::kHang);
  sogou_.SetMode(FakeSogouService::Mode::kHang);
  auto window = std::make_unique<MainWindow>();
  window->show();
  ClickModify(*window);
  ASSERT_TRUE(WaitUntil([&] { return baidu_.RequestCount() >= 1; }));
  ASSERT_TRUE(WaitUntil([&] { return sogou_.RequestCount() >= 1; }));
  ASSERT_TRUE(window->Engine().Busy());

  const auto start = std::chrono::steady_clock::now();
  window->close();
  window.reset();  // stops every job and waits for its workers
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const auto elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
  RecordProperty("shut_down_ms", static_cast<int>(elapsedMs));
  EXPECT_LT(elapsed, 1s) << elapsedMs << " ms";
  QApplication::processEvents();  // calls the workers posted meanwhile find the window gone
}

}  // namespace
}  // namespace sorvel::qt

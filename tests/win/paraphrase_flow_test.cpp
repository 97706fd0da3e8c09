// 修改 in the Win32 main window against the fake services on loopback: a whole job through the
// window's own wake, filling the four boxes and their counters, the copy of a result, and
// closing while requests hang. The behaviour behind them is tested in tests/app.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/control_table.h"
#include "config/baidu_account_config.h"
#include "config/config.h"
#include "support/beyond_gbk.h"
#include "support/fake_baidu_service.h"
#include "support/fake_sogou_service.h"
#include "support/fake_tencent_service.h"
#include "text/encoding.h"
#include "text/stand_ins.h"
#include "win/main_window.h"
#include "win/wide_text.h"
#include "win_fixture.h"

namespace sorvel::win {
namespace {

using sorvel::testing::FakeBaiduService;
using sorvel::testing::FakeSogouService;
using sorvel::testing::FakeTencentService;
using testing::PumpUntil;
using testing::TextOf;
using namespace std::chrono_literals;

// Waits keep the message loop running: the workers' box reads and writes are carried out by
// the UI thread, so blocking it would hold them up.
class ParaphraseFlowTest : public ::testing::Test {
 protected:
  void StoreSetUp() {
    StoreCredentials();
    folder_.StoreEndpoints(baidu_.Url(), sogou_.Url());
  }
  // With the credentials, the premium edition: these tests are not about the pace, and its
  // 100 requests a second cost them no waiting worth the name.
  void StoreCredentials() {
    folder_.Store("", FakeBaiduService::kAppId, FakeBaiduService::kAppKey);
    ASSERT_TRUE(config::SaveBaiduAccount({accounts::BaiduEdition::kPremium, false}));
  }
  static std::string BoxUtf8(const MainWindow& window, int number) {
    return text::Utf16ToUtf8(window.BoxText(number));
  }
  static void SetSource(const MainWindow& window, const std::string& utf8) {
    const std::wstring text = testing::Wide(utf8);
    SendMessageW(window.Control("编辑框1"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  static void ClickModify(const MainWindow& window) {
    SendMessageW(window.Control("按钮1"), BM_CLICK, 0, 0);
  }

  // The services outlive the window (declared first, destroyed last).
  FakeBaiduService baidu_;
  FakeSogouService sogou_;
  testing::TempProgramFolder folder_;
};

// Every character of the source reaches both services and comes back in all four boxes, those
// GBK lacks included (the fake Baidu service answers only a request signed over the UTF-8 of
// its q); each counter counts a character beyond the Basic Multilingual Plane once.
TEST_F(ParaphraseFlowTest, AWholeJobFillsAllFourBoxesAndTheirCounters) {
  StoreSetUp();
  const std::string passage(sorvel::testing::kBeyondGbkPassage);
  struct Case {
    std::string firstLine;
    std::string secondLine;
    int characters;  // of both lines
  };
  const Case cases[] = {
      {"论文", "第二段", 5},
      {passage, "𠮷😀", sorvel::testing::kBeyondGbkPassageCharacters + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstLine);
    const std::string source = c.firstLine + "\r\n" + c.secondLine;
    MainWindow window;
    ShowWindow(window.Handle(), SW_SHOW);
    SetSource(window, source);
    ClickModify(window);

    // Pipelines: 1 Baidu-Baidu, 2 Sogou-Sogou, 3 Sogou then Baidu, 4 Baidu then Sogou.
    const auto tagged = [&](const std::string& tags) {
      return tags + c.firstLine + "\r\n" + tags + c.secondLine;
    };
    const std::string expected[4] = {
        tagged("[Baidu en>zh] [Baidu zh>en] "),
        tagged("[Sogou en>zh] [Sogou zh>en] "),
        tagged("[Baidu en>zh] [Sogou zh>en] "),
        tagged("[Sogou en>zh] [Baidu zh>en] "),
    };
    ASSERT_TRUE(PumpUntil([&] {
      for (int i = 0; i < 4; ++i) {
        if (BoxUtf8(window, i + 2) != expected[i])
          return false;
      }
      return true;
    })) << BoxUtf8(window, 2)
        << " | " << BoxUtf8(window, 3) << " | " << BoxUtf8(window, 4) << " | "
        << BoxUtf8(window, 5);
    for (int i = 0; i < 4; ++i) {
      // 28 characters of tags before each line, and the line break between them.
      EXPECT_EQ(TextOf(window.Control("标签" + std::to_string(i + 2))),
                std::to_wstring(2 * 28 + 1 + c.characters) + L"字");
    }
    EXPECT_TRUE(PumpUntil([&] { return !window.Engine().Busy(); }));
    // The first legs sent the source, its kept items (CO₂, Schrödinger, ...) as stand-ins;
    // the signed requests carried the stored APPID.
    const std::string sent = text::ReplaceKeptItems(source, text::FindKeptItems(source, {})).text;
    const auto sentSource = [&](const auto& requests, const char* field) {
      return std::count_if(requests.begin(), requests.end(),
                           [&](const auto& request) { return request.FormField(field) == sent; });
    };
    EXPECT_EQ(sentSource(baidu_.Requests(), "q"), 1);
    EXPECT_EQ(sentSource(sogou_.Requests(), "text"), 1);
    for (const auto& request : baidu_.Requests())
      EXPECT_EQ(request.FormField("appid"), FakeBaiduService::kAppId);

    // A result copied with its button reaches the clipboard whole, line break included.
    testing::SetClipboardText(L"earlier");
    SendMessageW(window.Control("按钮5"), BM_CLICK, 0, 0);
    EXPECT_EQ(testing::ClipboardText(), testing::Wide(expected[3]));
  }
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
  ShowWindow(window.Handle(), SW_SHOW);
  const auto press = [&](const std::string& source, const std::vector<std::string>& expected) {
    SetSource(window, source);
    ClickModify(window);
    EXPECT_TRUE(PumpUntil([&] {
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

  const app::ControlTable table = app::SettingsControls();
  testing::OnNextSettingsWindow([&](HWND settings) {
    HWND choice = GetDlgItem(settings, *app::ControlId(table, "选择框2"));
    EXPECT_EQ(SendMessageW(choice, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(TextOf(GetDlgItem(settings, *app::ControlId(table, "编辑框4"))),
              testing::Wide(FakeTencentService::kSecretId));
    SendMessageW(choice, CB_SETCURSEL, 0, 0);
    SendMessageW(GetDlgItem(settings, *app::ControlId(table, "按钮2")), BM_CLICK, 0, 0);
  });
  SendMessageW(window.Control("按钮6"), BM_CLICK, 0, 0);
  EXPECT_FALSE(config::LoadSecondService().useTencent);
  press("你好", results("Sogou", "你好"));
  EXPECT_EQ(tencent.RequestCount(), 3u);
}

TEST_F(ParaphraseFlowTest, ClosingWhileRequestsHangEndsPromptly) {
  StoreSetUp();
  baidu_.SetMode(FakeBaiduService::Mode::kHang);
  sogou_.SetMode(FakeSogouService::Mode::kHang);
  auto window = std::make_unique<MainWindow>();
  ClickModify(*window);
  ASSERT_TRUE(PumpUntil([&] { return baidu_.RequestCount() >= 1 && sogou_.RequestCount() >= 1; }));
  ASSERT_TRUE(window->Engine().Busy());

  const auto start = std::chrono::steady_clock::now();
  testing::PressKey(window->Control("编辑框1"), VK_ESCAPE);  // closes the window
  ASSERT_TRUE(PumpUntil([&] { return window->Handle() == nullptr; }));
  window.reset();  // the engine has stopped every job and joined its workers
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const auto elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
  RecordProperty("shut_down_ms", static_cast<int>(elapsedMs));
  EXPECT_LT(elapsed, 10s) << elapsedMs << " ms";
  testing::PumpPending();  // wakes the workers posted meanwhile find the window gone
}

}  // namespace
}  // namespace sorvel::win

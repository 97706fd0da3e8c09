// What the main window does, against a view without a toolkit and the fake services on
// loopback: the start-up steps, counters and shares, 修改 in its three outcomes, a whole job,
// 复制 and its confirmation, the settings window's effects, and shut-down while requests hang.

#include "app/main_presenter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/button_commands.h"
#include "app/control_table.h"
#include "app/window_texts.h"
#include "config/config.h"
#include "fake_views.h"
#include "jobs/paraphraser.h"

#include "support/fake_baidu_service.h"
#include "support/fake_sogou_service.h"
#include "text/count_characters.h"

namespace sorvel::app {
namespace {

using namespace std::chrono_literals;
using sorvel::testing::FakeBaiduService;
using sorvel::testing::FakeSogouService;
using testing::FakeMainView;
using testing::U16;

constexpr char kWaiting[] = "正在进行云修改，请稍等……";

class MainPresenterTest : public ::testing::Test {
 protected:
  void StoreSettings(const std::string& title, const std::string& appId,
                     const std::string& appKey) {
    ASSERT_TRUE(config::SaveConfig(title, appId, appKey));
  }
  void StoreCredentials() {
    StoreSettings("", FakeBaiduService::kAppId, FakeBaiduService::kAppKey);
  }
  void StoreEndpoints() {
    folder_.Append("[Endpoints]\r\nBaidu=" + baidu_.Url() + "\r\nSogou=" + sogou_.Url() + "\r\n");
  }
  // The window opens: the presenter is made and its start-up steps run.
  MainPresenter& Open() {
    presenter_ = std::make_unique<MainPresenter>(view_, testing::InstantPacerClock());
    view_.presenter = presenter_.get();
    presenter_->Start();
    return *presenter_;
  }
  bool Idle() {
    return view_.PumpUntil([&] { return presenter_->JobSettled(); });
  }
  std::string Counter(int box) const { return view_.Text(CounterName(box)); }

  // The services outlive the presenter (declared first, destroyed last).
  FakeBaiduService baidu_;
  FakeSogouService sogou_;
  testing::ProgramFolder folder_;
  FakeMainView view_;
  std::unique_ptr<MainPresenter> presenter_;
};

TEST_F(MainPresenterTest, StartUpWithoutConfigIni) {
  MainPresenter& presenter = Open();
  EXPECT_EQ(view_.theme, 3);
  EXPECT_EQ(view_.caption, U16("Sorvel"));
  EXPECT_TRUE(presenter.Credentials().Get().BothEmpty());
  EXPECT_EQ(presenter.Engine().CurrentJob(), 0u);
  // 标签1 counts the welcome text; the others keep the layout's "0字".
  EXPECT_EQ(Counter(1), CounterText(text::CountCharacters(U16(kWelcomeText))));
  for (int box = 2; box <= 5; ++box)
    EXPECT_EQ(view_.controlTexts.count(std::string(CounterName(box))), 0u) << box;
  EXPECT_EQ(presenter.MatchRun(), 13);
}

TEST_F(MainPresenterTest, StartUpTakesTheStoredSettings) {
  StoreSettings("毕业论文𠮷", "appid", "key");
  folder_.Append("[Options]\r\nMatchRun=8\r\n");
  MainPresenter& presenter = Open();
  EXPECT_EQ(view_.caption, U16("Sorvel——毕业论文𠮷"));
  EXPECT_EQ(presenter.Credentials().Get().appId, "appid");
  EXPECT_EQ(presenter.Credentials().Get().appKey, "key");
  EXPECT_EQ(presenter.MatchRun(), 8);
}

TEST_F(MainPresenterTest, EveryChangeOfABoxUpdatesItsCounterOnly) {
  Open();
  const struct {
    const char* text;
    const char* counter;
  } cases[] = {
      {"", "0字"},     {"abc", "3字"}, {"a\r\nb", "3字"},
      {"论文", "2字"}, {"𠮷😀", "2字"}, {kWaiting, "13字"},
  };
  for (int box = 1; box <= 5; ++box) {
    for (const auto& c : cases) {
      view_.Type(box, c.text);
      EXPECT_EQ(Counter(box), c.counter) << box << " " << c.text;
    }
  }
}

TEST_F(MainPresenterTest, ResultBoxesMarkAndMeasureWhatTheyShareWithTheSource) {
  Open();
  const std::string source = "机器翻译在学术写作中的应用越来越广泛，但也带来了新的问题。";
  view_.Type(1, source);
  // Shares and marks follow an edit of either side at once.
  view_.Type(2, source);
  EXPECT_EQ(view_.Text(ShareName(2)), "重合 100%");
  ASSERT_EQ(view_.marks[2].size(), 1u);
  EXPECT_EQ(view_.marks[2][0].end, U16(source).size());
  view_.Type(3, "完全不同的一句话。");
  EXPECT_EQ(view_.Text(ShareName(3)), "重合 0%");
  EXPECT_TRUE(view_.marks[3].empty());
  view_.Type(1, "另一段原文，与结果毫无关系。");
  EXPECT_EQ(view_.Text(ShareName(2)), "重合 0%");
  EXPECT_TRUE(view_.marks[2].empty());
  // Notices and empty boxes are neither marked nor measured.
  view_.Type(1, source);
  view_.Type(4, std::string(kWaiting) + "\r\n" + source);
  EXPECT_EQ(view_.Text(ShareName(4)), "");
  EXPECT_TRUE(view_.marks[4].empty());
  view_.Type(5, "");
  EXPECT_EQ(view_.Text(ShareName(5)), "");
}

// A key costs no more than its counter: the shares, marks and 参考五 follow when typing
// pauses. A paste, a cut and the program's own writes are measured at once.
TEST_F(MainPresenterTest, AKeyCountsAtOnceAndMeasuresWhenTypingPauses) {
  Open();
  const std::string source = "机器翻译在学术写作中的应用越来越广泛，但也带来了新的问题。";
  view_.Type(1, source);
  view_.Type(2, source);
  ASSERT_EQ(view_.Text(ShareName(2)), "重合 100%");
  const int marksBefore = view_.marksSet[2];

  // Keys in the source: counted at once, measured once typing pauses.
  view_.Key(1, source + "另");
  view_.Key(1, source + "另一");
  EXPECT_EQ(Counter(1), std::to_string(U16(source).size() + 2) + "字");
  EXPECT_EQ(view_.marksSet[2], marksBefore);
  EXPECT_EQ(view_.timers.at(kTypingPauseTimer), kTypingPause);
  view_.Pause();
  EXPECT_EQ(view_.marksSet[2], marksBefore + 1);
  EXPECT_EQ(view_.Text(ShareName(2)), "重合 100%");

  // A paste replaces the source at once, a key in a result box waits like one in the source.
  view_.Key(1, "另一段原文，与结果毫无关系，长度也完全不同。");
  EXPECT_EQ(view_.Text(ShareName(2)), "重合 0%");
  view_.Key(3, "完");
  EXPECT_EQ(view_.Text(ShareName(3)), "");
  view_.Pause();
  EXPECT_EQ(view_.Text(ShareName(3)), "重合 0%");

  // A key and then a paste before the pause: the paste measures both at once.
  view_.Key(2, "另");
  view_.Key(1, source);
  EXPECT_EQ(view_.Text(ShareName(2)), "重合 0%");
}

TEST_F(MainPresenterTest, ConfigIniSetsTheShortestMarkedRun) {
  folder_.Append("[Options]\r\nMatchRun=5\r\n");
  Open();
  view_.Type(1, "甲乙丙丁戊己庚辛");
  view_.Type(2, "子丑甲乙丙丁戊寅卯");  // five shared characters in a row
  ASSERT_EQ(view_.marks[2].size(), 1u);
  EXPECT_EQ(view_.marks[2][0].start, 2u);
  EXPECT_EQ(view_.marks[2][0].end, 7u);
}

TEST_F(MainPresenterTest, ABlankSourceStartsNothingAndSaysWhatToDo) {
  StoreCredentials();
  StoreEndpoints();
  MainPresenter& presenter = Open();
  view_.Type(2, "上一次的结果");
  for (const char* blank : {"", "   ", "\r\n\t", "\u3000\u3000"}) {
    view_.Type(1, blank);
    presenter.ModifyClicked();
    ASSERT_TRUE(view_.sourceNotice.has_value()) << blank;
    EXPECT_EQ(*view_.sourceNotice, U16(kEmptySourceNotice));
    EXPECT_EQ(presenter.Engine().CurrentJob(), 0u);
    EXPECT_EQ(view_.Box(2), "上一次的结果");  // the results stay
    // Any edit of the source takes the notice away.
    view_.Type(1, "x");
    EXPECT_FALSE(view_.sourceNotice.has_value());
  }
}

TEST_F(MainPresenterTest, ABlankSourceIsToldBeforeMissingCredentials) {
  MainPresenter& presenter = Open();
  view_.Type(1, " ");
  presenter.ModifyClicked();
  EXPECT_TRUE(view_.sourceNotice.has_value());
  EXPECT_TRUE(view_.settingsOpened.empty());
}

TEST_F(MainPresenterTest, ModifyWithoutCredentialsOpensTheSettingsWindowAndStartsNothing) {
  StoreEndpoints();
  MainPresenter& presenter = Open();
  presenter.ModifyClicked();
  ASSERT_EQ(view_.settingsOpened.size(), 1u);
  EXPECT_EQ(view_.settingsOpened[0], SettingsReason::kCredentialsMissing);
  EXPECT_EQ(presenter.Engine().CurrentJob(), 0u);
  EXPECT_EQ(baidu_.RequestCount() + sogou_.RequestCount(), 0u);
  EXPECT_EQ(view_.Box(2), "");

  // A save from that window puts the credentials into force; the next 修改 runs a job.
  view_.onSettings = [&](SettingsReason, SettingsTarget& target) {
    target.ApplySettings({"毕业论文", FakeBaiduService::kAppId, FakeBaiduService::kAppKey});
  };
  presenter.SettingsClicked();
  EXPECT_EQ(view_.settingsOpened.back(), SettingsReason::kAsked);
  EXPECT_EQ(view_.caption, U16("Sorvel——毕业论文"));
  EXPECT_EQ(presenter.Engine().CurrentJob(), 0u);  // closing the window starts nothing
  view_.Type(1, "你好");
  presenter.ModifyClicked();
  EXPECT_TRUE(view_.PumpUntil([&] { return view_.Box(2) == "[Baidu en>zh] [Baidu zh>en] 你好"; }))
      << view_.Box(2);
  // After a save the caption carries the title even when it is empty.
  view_.onSettings = [&](SettingsReason, SettingsTarget& target) {
    target.ApplySettings({"", FakeBaiduService::kAppId, FakeBaiduService::kAppKey});
  };
  presenter.SettingsClicked();
  EXPECT_EQ(view_.caption, U16("Sorvel——"));
  EXPECT_TRUE(Idle());
}

TEST_F(MainPresenterTest, ModifyWithOnlyOneCredentialStartsAJob) {
  StoreSettings("", "appid-only", "");
  StoreEndpoints();
  MainPresenter& presenter = Open();
  presenter.ModifyClicked();
  EXPECT_TRUE(view_.settingsOpened.empty());
  EXPECT_NE(presenter.Engine().CurrentJob(), 0u);
  ASSERT_TRUE(view_.PumpUntil([&] { return baidu_.RequestCount() > 0; }));
  EXPECT_EQ(baidu_.Requests()[0].FormField("appid"), "appid-only");
  EXPECT_TRUE(Idle());
}

TEST_F(MainPresenterTest, AWholeJobFillsAllFourBoxesAndTheirCounters) {
  StoreCredentials();
  StoreEndpoints();
  MainPresenter& presenter = Open();
  view_.Type(1, "论文\r\n𠮷字");
  presenter.ModifyClicked();
  // All four boxes wait at once, before any worker has run.
  for (int box = 2; box <= 5; ++box) {
    EXPECT_EQ(view_.Box(box), kWaiting) << box;
    EXPECT_EQ(Counter(box), "13字") << box;
  }
  // Pipelines: 1 Baidu-Baidu, 2 Sogou-Sogou, 3 Sogou then Baidu, 4 Baidu then Sogou.
  const std::string expected[4] = {
      "[Baidu en>zh] [Baidu zh>en] 论文\r\n[Baidu en>zh] [Baidu zh>en] 𠮷字",
      "[Sogou en>zh] [Sogou zh>en] 论文\r\n[Sogou en>zh] [Sogou zh>en] 𠮷字",
      "[Baidu en>zh] [Sogou zh>en] 论文\r\n[Baidu en>zh] [Sogou zh>en] 𠮷字",
      "[Sogou en>zh] [Baidu zh>en] 论文\r\n[Sogou en>zh] [Baidu zh>en] 𠮷字",
  };
  ASSERT_TRUE(view_.PumpUntil([&] {
    for (int i = 0; i < 4; ++i) {
      if (view_.Box(i + 2) != expected[i])
        return false;
    }
    return true;
  })) << view_.Box(2)
      << " | " << view_.Box(3) << " | " << view_.Box(4) << " | " << view_.Box(5);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Counter(i + 2), CounterText(text::CountCharacters(U16(expected[i])))) << i + 2;
  }
  EXPECT_TRUE(Idle());
}

// A passage copied from a PDF: the source box keeps what was pasted, the results come back in
// whole paragraphs; [Options] JoinBrokenLines=0 sends the lines as they were pasted.
TEST_F(MainPresenterTest, APdfPassageComesBackInWholeParagraphs) {
  const std::string pasted =
      "\u3000\u3000随着人工智能技术的迅速发展，机器翻译在学术写作中的\r\n"
      "应用越来越广泛，许多研究者开始借助在线翻译服务改写\r\n"
      "论文中的句子。\r\n"
      "\u3000\u3000然而，这种做法也带来了新的问题。";
  const std::string tags = "[Baidu en>zh] [Baidu zh>en] ";
  const std::string whole = tags +
                            "\u3000\u3000随着人工智能技术的迅速发展，机器翻译在学术写作中的"
                            "应用越来越广泛，许多研究者开始借助在线翻译服务改写论文中的句子。\r\n" +
                            tags + "\u3000\u3000然而，这种做法也带来了新的问题。";
  StoreCredentials();
  StoreEndpoints();
  MainPresenter& presenter = Open();
  view_.Type(1, pasted);
  presenter.ModifyClicked();
  EXPECT_TRUE(view_.PumpUntil([&] { return view_.Box(2) == whole; })) << view_.Box(2);
  EXPECT_EQ(view_.Box(1), pasted);
  EXPECT_TRUE(Idle());
}

TEST_F(MainPresenterTest, JoinBrokenLinesZeroSendsTheLinesAsPasted) {
  StoreCredentials();
  StoreEndpoints();
  folder_.Append("[Options]\r\nJoinBrokenLines=0\r\n");
  MainPresenter& presenter = Open();
  const std::string pasted =
      "随着人工智能技术的迅速发展，机器翻译在学术写作中的\r\n"
      "应用越来越广泛，许多研究者开始借助在线翻译服务改写";
  view_.Type(1, pasted);
  presenter.ModifyClicked();
  EXPECT_TRUE(view_.PumpUntil([&] {
    return view_.Box(2) ==
           "[Baidu en>zh] [Baidu zh>en] 随着人工智能技术的迅速发展，机器翻译在学术写作中的\r\n"
           "[Baidu en>zh] [Baidu zh>en] 应用越来越广泛，许多研究者开始借助在线翻译服务改写";
  })) << view_.Box(2);
  EXPECT_TRUE(Idle());
}

TEST_F(MainPresenterTest, AnotherModifyReplacesTheRunningJob) {
  StoreCredentials();
  StoreEndpoints();
  MainPresenter& presenter = Open();
  view_.Type(1, "第一次");
  baidu_.SetMode(FakeBaiduService::Mode::kHang);
  presenter.ModifyClicked();
  ASSERT_TRUE(view_.PumpUntil([&] { return baidu_.RequestCount() >= 1; }));
  const jobs::JobId first = presenter.Engine().CurrentJob();
  baidu_.SetMode(FakeBaiduService::Mode::kTranslate);
  view_.Type(1, "第二次");
  presenter.ModifyClicked();
  EXPECT_GT(presenter.Engine().CurrentJob(), first);
  EXPECT_TRUE(view_.PumpUntil([&] { return view_.Box(2) == "[Baidu en>zh] [Baidu zh>en] 第二次"; }))
      << view_.Box(2);
  EXPECT_TRUE(Idle());
  // Nothing of the stopped job ever reached a box.
  for (int box = 2; box <= 5; ++box)
    EXPECT_EQ(view_.Box(box).find("第一次"), std::string::npos) << box;
}

TEST_F(MainPresenterTest, CopyConfirmsForAboutASecondAndAnEmptyBoxCopiesNothing) {
  MainPresenter& presenter = Open();
  presenter.CopyClicked(3);  // empty: nothing copied, nothing said
  EXPECT_FALSE(view_.clipboard.has_value());
  EXPECT_TRUE(view_.timers.empty());

  view_.Type(3, "第一段\r\n第二段");
  presenter.CopyClicked(3);
  EXPECT_EQ(view_.clipboard, U16("第一段\r\n第二段"));
  EXPECT_EQ(view_.Text("按钮3"), kCopiedCaption);
  EXPECT_EQ(view_.timers.at(3), kCopiedShownFor);
  EXPECT_EQ(view_.Text("按钮2"), "");  // the other buttons keep their own text
  presenter.TimerElapsed(3);
  EXPECT_EQ(view_.Text("按钮3"), "复制");
}

// Both windows forward a click by the button's name; the table says what it does.
TEST_F(MainPresenterTest, EachButtonByItsNameDoesItsCommand) {
  MainPresenter& presenter = Open();
  for (int box = 2; box <= 5; ++box) {
    SCOPED_TRACE(box);
    view_.Type(box, "框" + std::to_string(box));
    presenter.ButtonClicked("按钮" + std::to_string(box));
    EXPECT_EQ(view_.clipboard, U16("框" + std::to_string(box)));
  }
  view_.Type(6, "参考五的文字");
  presenter.ButtonClicked("按钮7");
  EXPECT_EQ(view_.clipboard, U16("参考五的文字"));
  presenter.ButtonClicked("按钮6");
  EXPECT_EQ(view_.settingsOpened, std::vector<SettingsReason>{SettingsReason::kAsked});
  view_.Type(1, "   ");
  presenter.ButtonClicked("按钮1");  // 修改 with nothing to reword: the notice says so
  EXPECT_TRUE(view_.sourceNotice.has_value());
  presenter.ButtonClicked("标签1");  // not a button: nothing happens
  presenter.ButtonClicked("");
  EXPECT_EQ(view_.settingsOpened.size(), 1u);
  EXPECT_EQ(std::string_view(DefaultButton(MainControls())->name), "按钮1");  // Enter: 修改
}

TEST_F(MainPresenterTest, ShuttingDownWhileRequestsHangEndsPromptlyAndTouchesNoBox) {
  StoreCredentials();
  StoreEndpoints();
  baidu_.SetMode(FakeBaiduService::Mode::kHang);
  sogou_.SetMode(FakeSogouService::Mode::kHang);
  MainPresenter& presenter = Open();
  presenter.ModifyClicked();
  ASSERT_TRUE(
      view_.PumpUntil([&] { return baidu_.RequestCount() >= 1 && sogou_.RequestCount() >= 1; }));
  ASSERT_TRUE(presenter.Engine().Busy());

  const auto start = std::chrono::steady_clock::now();
  presenter.ShutDown();  // not pumping: the UI thread is busy, as when its window goes
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_LT(elapsed, 1s);
  EXPECT_FALSE(presenter.Engine().Busy());
  const auto before = view_.boxes;
  view_.PumpUntil([] { return false; }, 50ms);  // wakes posted meanwhile find nothing to do
  EXPECT_EQ(view_.boxes, before);
  presenter.ShutDown();  // a second time does nothing
}

}  // namespace
}  // namespace sorvel::app

// The main window's side of the Baidu account: this month's use reaches Config.ini when a job
// ends, when the program shuts down mid-job and when the system ends it; two copies share one
// figure; a figure that cannot be read stops Baidu with a notice; and a saved edition goes into
// force at once.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "accounts/usage_ledger.h"
#include "accounts/usage_texts.h"
#include "app/main_presenter.h"
#include "app/window_texts.h"
#include "config/baidu_account_config.h"
#include "config/config.h"
#include "config/profile_file.h"
#include "config/usage_file.h"
#include "fake_views.h"
#include "support/fake_baidu_service.h"
#include "support/fake_sogou_service.h"
#include "util/unix_time.h"

namespace sorvel::app {
namespace {

using namespace std::chrono_literals;

// Holds the fake's answers after the first ones until released.
struct Gate {
  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
  int calls = 0;
};
using sorvel::testing::FakeBaiduService;
using sorvel::testing::FakeSogouService;
using testing::FakeMainView;
using testing::FakeSettingsView;

std::uint64_t Characters(std::string_view utf8) {
  std::uint64_t count = 0;
  for (const char c : utf8)
    count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

class UsageSavingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config::SaveConfig("", FakeBaiduService::kAppId, FakeBaiduService::kAppKey));
    folder_.Append("[Endpoints]\r\nBaidu=" + baidu_.Url() + "\r\nSogou=" + sogou_.Url() + "\r\n");
  }
  MainPresenter& Open() {
    presenter_ = std::make_unique<MainPresenter>(view_, testing::InstantPacerClock());
    view_.presenter = presenter_.get();
    presenter_->Start();
    return *presenter_;
  }
  // Characters of q in the requests the fake answered so far.
  std::uint64_t SentCharacters() {
    std::uint64_t total = 0;
    for (const auto& request : baidu_.Requests())
      total += Characters(request.FormField("q"));
    return total;
  }

  FakeBaiduService baidu_;
  FakeSogouService sogou_;
  testing::ProgramFolder folder_;
  FakeMainView view_;
  std::unique_ptr<MainPresenter> presenter_;
};

TEST_F(UsageSavingTest, AJobThatEndsSavesThisMonthsUse) {
  folder_.Append("[Usage]\r\nMonth=" + accounts::BeijingMonth(util::UnixTimeNow()) +
                 "\r\nBaidu=100\r\n");
  MainPresenter& presenter = Open();
  view_.Type(1, "论文\r\n𠮷字");
  presenter.ModifyClicked();
  ASSERT_TRUE(view_.PumpUntil([&] { return !presenter.Engine().Busy(); }));
  ASSERT_EQ(baidu_.RequestCount(), 3u);
  const std::uint64_t expected = 100 + SentCharacters();
  // Saved once the job's last worker has ended, without waiting for shut-down.
  ASSERT_TRUE(view_.PumpUntil([&] { return config::LoadUsage().baidu == expected; }))
      << config::LoadUsage().baidu << " != " << expected;
  EXPECT_EQ(config::LoadUsage().month, accounts::BeijingMonth(util::UnixTimeNow()));
  EXPECT_EQ(presenter.Usage().Current().baidu, expected);
}

TEST_F(UsageSavingTest, RequestsSentBeforeAStopHalfWayAreSavedEvenUnanswered) {
  // Baidu's request into English is answered; the two back into Chinese (参考一's and 参考三's)
  // hang until the test ends.
  // Shared with the fake's threads, which may still answer after the test's end.
  auto gate = std::make_shared<Gate>();
  baidu_.SetTranslation([gate](std::string_view from, std::string_view to, std::string_view line) {
    std::unique_lock lock(gate->mutex);
    if (to == "zh")
      gate->released.wait_for(lock, 20s, [&] { return gate->release; });
    return FakeBaiduService::DefaultTranslation(from, to, line);
  });
  // Characters of q in the one request into English (none before it has come).
  const auto intoEnglish = [&] {
    std::uint64_t characters = 0;
    for (const auto& request : baidu_.Requests()) {
      if (request.FormField("to") == "en")
        characters += Characters(request.FormField("q"));
    }
    return characters;
  };
  MainPresenter& presenter = Open();
  view_.Type(1, "论文\r\n𠮷字");
  presenter.ModifyClicked();
  // Every Baidu request of the job has gone out: the one into English and both that hang.
  ASSERT_TRUE(view_.PumpUntil([&] { return baidu_.RequestCount() == 3 && intoEnglish() > 0; }));
  presenter.ShutDown();
  {
    std::lock_guard lock(gate->mutex);
    gate->release = true;
  }
  gate->released.notify_all();
  // The hanging requests count as well as the answered one: the service may have billed them.
  EXPECT_EQ(baidu_.RequestCount(), 3u);
  EXPECT_EQ(config::LoadUsage().baidu, SentCharacters());
  EXPECT_GT(SentCharacters(), intoEnglish());
}

TEST_F(UsageSavingTest, WithTheFreeAmountUsedUpTheBaiduBoxesSaySoAndSogouOnlyStillWorks) {
  folder_.Append("[Usage]\r\nMonth=" + accounts::BeijingMonth(util::UnixTimeNow()) +
                 "\r\nBaidu=50000\r\n");
  MainPresenter& presenter = Open();
  view_.Type(1, "论文");
  presenter.ModifyClicked();
  ASSERT_TRUE(view_.PumpUntil([&] { return !presenter.Engine().Busy(); }));
  EXPECT_EQ(baidu_.RequestCount(), 0u);
  EXPECT_EQ(view_.Box(3), "[Sogou en>zh] [Sogou zh>en] 论文");  // 参考二
  for (const int box : {2, 4, 5}) {
    EXPECT_TRUE(view_.Box(box).starts_with("百度翻译本月免费额度已用完")) << box;
    // A notice: neither marked nor measured.
    EXPECT_TRUE(view_.marks[static_cast<std::size_t>(box)].empty()) << box;
    EXPECT_EQ(view_.Text(ShareName(box)), OverlapShareText(-1)) << box;
  }
}

TEST_F(UsageSavingTest, AnUnreadableFigureStopsTheBaiduBoxesAndSaysHowToPutItRight) {
  for (const char* figure : {"-1", "49,99O", "99999999999999999999"}) {
    SCOPED_TRACE(figure);
    // Every round presses the same passage: without history each one asks the services anew.
    ASSERT_TRUE(config::WriteProfileString(folder_.ConfigFile(), "Options", "History", "0"));
    folder_.Append("[Usage]\r\nMonth=" + accounts::BeijingMonth(util::UnixTimeNow()) +
                   "\r\nBaidu=" + figure + "\r\n");
    MainPresenter& presenter = Open();
    view_.Type(1, "论文");
    presenter.ModifyClicked();
    ASSERT_TRUE(view_.PumpUntil([&] { return !presenter.Engine().Busy(); }));
    EXPECT_EQ(baidu_.RequestCount(), 0u);
    EXPECT_EQ(view_.Box(3), "[Sogou en>zh] [Sogou zh>en] 论文");
    for (const int box : {2, 4, 5}) {
      EXPECT_TRUE(view_.Box(box).starts_with(accounts::UnreadableUseHeading())) << box;
      EXPECT_NE(view_.Box(box).find("[Usage]"), std::string::npos) << box;
      EXPECT_EQ(view_.Text(ShareName(box)), OverlapShareText(-1)) << box;
    }
    // The settings window says so too, and the figure is left for the user to put right.
    view_.onSettings = [&](SettingsReason, SettingsTarget& target) {
      FakeSettingsView settings;
      SettingsForm form(settings, target);
      form.Load();
      EXPECT_EQ(settings.Field("标签5"), accounts::UnreadableUseLine(50'000));
    };
    presenter.SettingsClicked();
    presenter.ShutDown();
    EXPECT_TRUE(config::LoadUsage().baiduUnreadable);
    presenter_.reset();
    std::filesystem::remove(folder_.ConfigFile());
    SetUp();
  }
}

TEST_F(UsageSavingTest, TwoCopiesOnOneConfigIniShareTheFreeAmountAndTheFigure) {
  // 400 characters left; each copy's press needs more than that on its own.
  folder_.Append("[Usage]\r\nMonth=" + accounts::BeijingMonth(util::UnixTimeNow()) +
                 "\r\nBaidu=49600\r\n");
  // The account's rate is shared too: the service refuses a second request within a second.
  baidu_.SetRateLimit(1000ms);
  // Both copies keep the edition's pace on the real clock, the one the service judges by.
  FakeMainView otherView;
  presenter_ = std::make_unique<MainPresenter>(view_);
  view_.presenter = presenter_.get();
  presenter_->Start();
  MainPresenter& first = *presenter_;
  MainPresenter other(otherView);
  otherView.presenter = &other;
  other.Start();
  std::string text;
  for (int i = 0; i < 12; ++i)
    text += "论文的第" + std::to_string(i) + "句。";
  view_.Type(1, text);
  otherView.Type(1, text);
  first.ModifyClicked();
  other.ModifyClicked();
  // The test thread is both copies' UI thread: the other one's turns come between this one's.
  const auto idle = [&] {
    other.BridgeWoken();
    return !first.Engine().Busy() && !other.Engine().Busy();
  };
  ASSERT_TRUE(view_.PumpUntil(idle, 120s));
  other.ShutDown();
  first.ShutDown();
  // Never past the free amount together, and the figure is what both sent.
  const config::StoredUsage stored = config::LoadUsage();
  EXPECT_LE(stored.baidu, 50'000u);
  EXPECT_EQ(stored.baidu, 49'600 + baidu_.CharactersTaken());
  EXPECT_GT(baidu_.CharactersTaken(), 0u);
  bool refused = false;
  for (FakeMainView* view : {&view_, &otherView}) {
    for (const int box : {2, 4, 5})
      refused = refused || view->Box(box).starts_with(accounts::FreeAmountUsedUpHeading());
  }
  EXPECT_TRUE(refused);
  std::printf("two copies: %zu requests taken, %zu refused for the rate (54003)\n",
              baidu_.TakenArrivals().size(), baidu_.RateRefusals());
}

TEST_F(UsageSavingTest, TheSettingsWindowShowsWhatOtherCopiesCountedSinceItLastOpened) {
  const std::string month = accounts::BeijingMonth(util::UnixTimeNow());
  folder_.Append("[Usage]\r\nMonth=" + month + "\r\nBaidu=100\r\nTencent=7\r\n");
  MainPresenter& presenter = Open();
  std::string shown;
  view_.onSettings = [&](SettingsReason, SettingsTarget& target) {
    FakeSettingsView settings;
    SettingsForm form(settings, target);
    form.Load();
    shown = settings.Field("标签5") + "|" + settings.Field("标签9");
  };
  // Another copy stores its use.
  config::UsageFile file;
  ASSERT_TRUE(file.Update([](accounts::MonthlyUse& stored) {
    stored.baidu += 2000;
    return true;
  }));
  presenter.Usage().Add(accounts::Service::kTencent, 3);  // this copy's, not saved yet
  presenter.SettingsClicked();
  EXPECT_EQ(shown, accounts::MonthlyUseLine(2100, 50'000) + "|腾讯云" +
                       accounts::MonthlyUseLine(10, 5'000'000));
}

TEST_F(UsageSavingTest, WhenTheSystemEndsTheProgramTheUseIsSavedAtOnce) {
  MainPresenter& presenter = Open();
  presenter.Usage().Add(accounts::Service::kTencent, 42);
  presenter.SessionEnding();
  EXPECT_EQ(config::LoadUsage().tencent, 42u);
  presenter.SessionEnding();  // nothing new: nothing more
  EXPECT_EQ(config::LoadUsage().tencent, 42u);
}

TEST_F(UsageSavingTest, ASavedEditionGoesIntoForceAtOnce) {
  MainPresenter& presenter = Open();
  EXPECT_EQ(presenter.BaiduAccount().edition, accounts::BaiduEdition::kStandard);
  EXPECT_EQ(presenter.BaiduPacer().Interval(), 1000ms);
  view_.onSettings = [&](SettingsReason, SettingsTarget& target) {
    FakeSettingsView settings;
    SettingsForm form(settings, target);
    form.Load();
    settings.SetChoice("选择框1", 2);
    settings.SetChecked("复选框1", true);
    form.SaveClicked();
  };
  presenter.SettingsClicked();
  EXPECT_EQ(presenter.BaiduAccount().edition, accounts::BaiduEdition::kPremium);
  EXPECT_TRUE(presenter.BaiduAccount().beyondFree);
  EXPECT_EQ(presenter.BaiduPacer().Interval(), 10ms);
  EXPECT_EQ(config::LoadBaiduAccount().edition, accounts::BaiduEdition::kPremium);
}

}  // namespace
}  // namespace sorvel::app

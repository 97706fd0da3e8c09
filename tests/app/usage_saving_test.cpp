// The main window's side of the Baidu account: this month's use reaches Config.ini when a job
// ends and when the program shuts down mid-job, and a saved edition goes into force at once.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "accounts/usage_ledger.h"
#include "app/main_presenter.h"
#include "app/window_texts.h"
#include "config/baidu_account_config.h"
#include "config/config.h"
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
  folder_.Append("[Usage]\r\nMonth=" + engine::BeijingMonth(util::UnixTimeNow()) +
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
  EXPECT_EQ(config::LoadUsage().month, engine::BeijingMonth(util::UnixTimeNow()));
  EXPECT_EQ(presenter.Usage().Current().baidu, expected);
}

TEST_F(UsageSavingTest, RequestsAcceptedBeforeAStopHalfWayAreSavedAtShutDown) {
  // Baidu's request into English is answered; those back into Chinese hang until the test
  // ends, however many of them have gone out by the shut-down.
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
  // The answered request is counted, and one that hangs has gone out.
  ASSERT_TRUE(view_.PumpUntil([&] {
    return baidu_.RequestCount() >= 2 && intoEnglish() > 0 &&
           presenter.Usage().Current().baidu == intoEnglish();
  }));
  presenter.ShutDown();
  {
    std::lock_guard lock(gate->mutex);
    gate->release = true;
  }
  gate->released.notify_all();
  EXPECT_EQ(config::LoadUsage().baidu, intoEnglish());
}

TEST_F(UsageSavingTest, WithTheFreeAmountUsedUpTheBaiduBoxesSaySoAndSogouOnlyStillWorks) {
  folder_.Append("[Usage]\r\nMonth=" + engine::BeijingMonth(util::UnixTimeNow()) +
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

TEST_F(UsageSavingTest, ASavedEditionGoesIntoForceAtOnce) {
  MainPresenter& presenter = Open();
  EXPECT_EQ(presenter.BaiduAccount().edition, engine::BaiduEdition::kStandard);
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
  EXPECT_EQ(presenter.BaiduAccount().edition, engine::BaiduEdition::kPremium);
  EXPECT_TRUE(presenter.BaiduAccount().beyondFree);
  EXPECT_EQ(presenter.BaiduPacer().Interval(), 10ms);
  EXPECT_EQ(config::LoadBaiduAccount().edition, engine::BaiduEdition::kPremium);
}

}  // namespace
}  // namespace sorvel::app

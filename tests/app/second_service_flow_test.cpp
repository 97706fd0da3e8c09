// The service beside Baidu, from Config.ini and the settings window to the four boxes, against
// a view without a toolkit and the fake services on loopback: with Tencent chosen it takes
// Sogou's place in 参考二, 参考三 and 参考四 and Sogou hears nothing; a file without the
// new keys keeps Sogou; a choice saved in the settings window serves the next press.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "app/main_presenter.h"
#include "app/second_service_rows.h"
#include "app/settings_form.h"
#include "config/config.h"
#include "fake_views.h"
#include "jobs/job_texts.h"
#include "services/tencent/tencent_answer.h"
#include "store/local_store.h"
#include "support/fake_baidu_service.h"
#include "support/fake_sogou_service.h"
#include "support/fake_tencent_service.h"

namespace sorvel::app {
namespace {

using sorvel::testing::FakeBaiduService;
using sorvel::testing::FakeSogouService;
using sorvel::testing::FakeTencentService;
using testing::FakeMainView;
using testing::FakeSettingsView;

// What 参考一..四 (boxes 2..5) hold after a press, the legs' tags before each line.
std::array<std::string, 4> Results(const std::string& second, const std::string& source) {
  const auto tagged = [&](const std::string& first, const std::string& back) {
    return "[" + back + " en>zh] [" + first + " zh>en] " + source;
  };
  return {tagged("Baidu", "Baidu"), tagged(second, second), tagged(second, "Baidu"),
          tagged("Baidu", second)};
}

class SecondServiceFlowTest : public ::testing::Test {
 protected:
  SecondServiceFlowTest() {
    EXPECT_TRUE(config::SaveConfig("", FakeBaiduService::kAppId, FakeBaiduService::kAppKey));
    folder_.Append("[Endpoints]\r\nBaidu=" + baidu_.Url() + "\r\nSogou=" + sogou_.Url() +
                   "\r\nTencent=" + tencent_.Url() + "\r\n");
  }
  MainPresenter& Open() {
    presenter_ = std::make_unique<MainPresenter>(view_, testing::InstantPacerClock());
    view_.presenter = presenter_.get();
    presenter_->Start();
    return *presenter_;
  }
  // Presses 修改 with `source` and waits until the four boxes hold `expected`.
  ::testing::AssertionResult Press(const std::string& source,
                                   const std::array<std::string, 4>& expected) {
    view_.Type(1, source);
    presenter_->ModifyClicked();
    const bool filled = view_.PumpUntil([&] {
      for (int i = 0; i < 4; ++i) {
        if (view_.Box(i + 2) != expected[static_cast<std::size_t>(i)])
          return false;
      }
      return presenter_->JobSettled();
    });
    if (filled)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << view_.Box(2) << " | " << view_.Box(3) << " | "
                                         << view_.Box(4) << " | " << view_.Box(5);
  }
  // The settings window opens on the next 参数设置 and is saved with these rows.
  void SaveInSettingsWindow(int item, const std::string& secretId, const std::string& secretKey) {
    view_.onSettings = [=](SettingsReason, SettingsTarget& target) {
      FakeSettingsView settings;
      SettingsForm form(settings, target);
      form.Load();
      settings.SetChoice("选择框2", item);
      settings.Type("编辑框4", secretId);
      settings.Type("编辑框5", secretKey);
      form.SaveClicked();
      EXPECT_TRUE(settings.warnings.empty());
    };
    presenter_->SettingsClicked();
  }

  // The services outlive the presenter (declared first, destroyed last).
  FakeBaiduService baidu_;
  FakeSogouService sogou_;
  FakeTencentService tencent_;
  testing::ProgramFolder folder_;
  FakeMainView view_;
  std::unique_ptr<MainPresenter> presenter_;
};

TEST_F(SecondServiceFlowTest, AFileWithoutTheNewKeysKeepsSogou) {
  MainPresenter& presenter = Open();
  EXPECT_EQ(presenter.SecondServiceInForce().service, services::SecondService::kSogou);
  EXPECT_TRUE(Press("你好", Results("Sogou", "你好")));
  EXPECT_EQ(tencent_.RequestCount(), 0u);
  EXPECT_EQ(sogou_.RequestCount(), 3u);
}

TEST_F(SecondServiceFlowTest, WithTencentChosenItTakesSogousPlaceAndSogouHearsNothing) {
  ASSERT_TRUE(config::SaveSecondService(true, FakeTencentService::kSecretId,
                                        FakeTencentService::kSecretKey));
  Open();
  EXPECT_TRUE(Press("论文\r\n𠮷字", [] {
    std::array<std::string, 4> both;
    const auto first = Results("Tencent", "论文");
    const auto second = Results("Tencent", "𠮷字");
    for (std::size_t i = 0; i < 4; ++i)
      both[i] = first[i] + "\r\n" + second[i];
    return both;
  }()));
  EXPECT_EQ(sogou_.RequestCount(), 0u);
  // Each Tencent leg is one signed request (the fake checks every signature); the SecretKey
  // never crosses the wire, the SecretId only in the signature's Credential.
  ASSERT_EQ(tencent_.RequestCount(), 3u);
  for (const auto& request : tencent_.Requests()) {
    EXPECT_EQ(request.Header("X-TC-Region"), "ap-beijing");
    const std::string all = request.headerBlock + request.body;
    EXPECT_EQ(all.find(FakeTencentService::kSecretKey), std::string::npos) << all;
    EXPECT_EQ(request.headerBlock.find(FakeTencentService::kSecretId),
              request.headerBlock.find("Credential=") + 11)
        << request.headerBlock;
    EXPECT_EQ(request.body.find(FakeTencentService::kSecretId), std::string::npos);
  }
  EXPECT_TRUE(tencent_.ErrorsGiven().empty());
}

// The settings window switches the service without a restart, both ways; the keys are read
// from the window each time.
TEST_F(SecondServiceFlowTest, AChoiceSavedInTheSettingsWindowServesTheNextPress) {
  Open();
  ASSERT_TRUE(Press("一", Results("Sogou", "一")));

  SaveInSettingsWindow(kTencentItem, FakeTencentService::kSecretId,
                       std::string(" ") + FakeTencentService::kSecretKey + "\r\n");
  EXPECT_TRUE(config::LoadSecondService().useTencent);
  const std::size_t sogouBefore = sogou_.RequestCount();
  EXPECT_TRUE(Press("二", Results("Tencent", "二")));
  EXPECT_EQ(sogou_.RequestCount(), sogouBefore);
  EXPECT_TRUE(tencent_.ErrorsGiven().empty());

  SaveInSettingsWindow(kSogouItem, FakeTencentService::kSecretId, FakeTencentService::kSecretKey);
  const std::size_t tencentBefore = tencent_.RequestCount();
  EXPECT_TRUE(Press("三", Results("Sogou", "三")));
  EXPECT_EQ(tencent_.RequestCount(), tencentBefore);
  // The key pair stays for the next switch.
  EXPECT_EQ(config::LoadSecondService().secretKey, FakeTencentService::kSecretKey);
}

// A wrong SecretKey saved in the window reaches the next press as the service's refusal, and
// a corrected one the press after it.
TEST_F(SecondServiceFlowTest, KeysCorrectedInTheSettingsWindowServeTheNextPress) {
  Open();
  SaveInSettingsWindow(kTencentItem, FakeTencentService::kSecretId, "wrong key");
  const std::string refused = services::TencentErrorMessage("AuthFailure.SignatureFailure");
  EXPECT_TRUE(Press("你好", {Results("Tencent", "你好")[0], refused, refused, refused}));
  SaveInSettingsWindow(kTencentItem, FakeTencentService::kSecretId, FakeTencentService::kSecretKey);
  // 参考一 goes through Baidu alone, whose answers the first press kept: nothing is sent for it
  // (where the build keeps a store), and the line beside it says so.
  EXPECT_TRUE(Press("你好", Results("Tencent", "你好")));
  if (store::LocalStore::Available()) {
    EXPECT_EQ(view_.Text(ReasonName(2)), jobs::FromHistoryLine());
  }
  EXPECT_EQ(sogou_.RequestCount(), 0u);
}

}  // namespace
}  // namespace sorvel::app

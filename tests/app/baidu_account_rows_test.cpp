// The settings window's Baidu account rows, against a view without a toolkit: what an old
// Config.ini reads as, the stored edition and setting, this month's use lines, and a save
// that reaches Config.ini and the target.

#include "app/baidu_account_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/usage_ledger.h"
#include "app/settings_form.h"
#include "config/baidu_account_config.h"
#include "config/config.h"
#include "fake_views.h"
#include "util/unix_time.h"

namespace sorvel::app {
namespace {

using testing::FakeSettingsView;

class AccountTarget final : public SettingsTarget {
 public:
  std::vector<config::BaiduAccountSettings> applied;
  void ApplySettings(const config::Settings&) override {}
  void ApplySecondService(const services::SecondServiceChoice&) override {}
  void ApplyBaiduAccount(const config::BaiduAccountSettings& account) override {
    applied.push_back(account);
  }
};

std::string ThisMonth() {
  return accounts::BeijingMonth(util::UnixTimeNow());
}

class BaiduAccountRowsTest : public ::testing::Test {
 protected:
  testing::ProgramFolder folder_;
  FakeSettingsView view_;
  AccountTarget target_;
  SettingsForm form_{view_, target_};
};

TEST_F(BaiduAccountRowsTest, AConfigIniOfAnEarlierVersionReadsAsStandardWithNoUse) {
  ASSERT_TRUE(config::SaveConfig("论文", "appid", "key"));  // no [Usage], no BaiduEdition
  form_.Load();
  EXPECT_EQ(view_.Choice("选择框1"), 0);
  EXPECT_FALSE(view_.Checked("复选框1"));
  EXPECT_EQ(view_.Field("标签5"), "本月经本程序已用 0 / 50,000 字符");
  EXPECT_EQ(view_.Field("标签9"), "腾讯云本月经本程序已用 0 / 5,000,000 字符");
}

TEST_F(BaiduAccountRowsTest, TheStoredEditionSettingAndThisMonthsUseAreShown) {
  folder_.Append("[Options]\r\nBaiduEdition=advanced\r\nBaiduBeyondFree=1\r\n[Usage]\r\nMonth=" +
                 ThisMonth() + "\r\nBaidu=12345\r\nTencent=678\r\n");
  form_.Load();
  EXPECT_EQ(view_.Choice("选择框1"), 1);
  EXPECT_TRUE(view_.Checked("复选框1"));
  EXPECT_EQ(view_.Field("标签5"), "本月经本程序已用 12,345 / 1,000,000 字符");
  EXPECT_EQ(view_.Field("标签9"), "腾讯云本月经本程序已用 678 / 5,000,000 字符");
}

TEST_F(BaiduAccountRowsTest, UseOfAnEarlierMonthAndUnknownValuesCountAsNone) {
  folder_.Append(
      "[Options]\r\nBaiduEdition=platinum\r\nBaiduBeyondFree=yes\r\n[Usage]\r\nMonth=2001-01\r\n"
      "Baidu=49999\r\n");
  form_.Load();
  EXPECT_EQ(view_.Choice("选择框1"), 0);
  EXPECT_FALSE(view_.Checked("复选框1"));
  EXPECT_EQ(view_.Field("标签5"), "本月经本程序已用 0 / 50,000 字符");
}

TEST_F(BaiduAccountRowsTest, SavingStoresTheChoiceAndPutsItInForce) {
  struct Case {
    int choice;
    bool beyondFree;
    accounts::BaiduEdition edition;
    const char* stored;
  };
  const Case cases[] = {
      {2, true, accounts::BaiduEdition::kPremium, "premium"},
      {1, false, accounts::BaiduEdition::kAdvanced, "advanced"},
      {0, false, accounts::BaiduEdition::kStandard, "standard"},
  };
  for (const Case& c : cases) {
    view_.SetChoice("选择框1", c.choice);
    view_.SetChecked("复选框1", c.beyondFree);
    form_.SaveClicked();
    EXPECT_TRUE(view_.warnings.empty());
    ASSERT_FALSE(target_.applied.empty());
    EXPECT_EQ(target_.applied.back().edition, c.edition);
    EXPECT_EQ(target_.applied.back().beyondFree, c.beyondFree);
    const std::string text = config::testing::ReadFile(folder_.ConfigFile());
    EXPECT_NE(text.find(std::string("BaiduEdition=") + c.stored), std::string::npos) << text;
    EXPECT_NE(text.find(c.beyondFree ? "BaiduBeyondFree=1" : "BaiduBeyondFree=0"),
              std::string::npos);
    const config::BaiduAccountSettings loaded = config::LoadBaiduAccount();
    EXPECT_EQ(loaded.edition, c.edition);
    EXPECT_EQ(loaded.beyondFree, c.beyondFree);
  }
}

}  // namespace
}  // namespace sorvel::app

// The settings window's rows for the service beside Baidu, against a view without a toolkit:
// they show what Config.ini holds, a save stores the choice and the trimmed keys (scrambled)
// and puts them into force, a save that cannot be written is told once, and 获取腾讯云密钥
// opens Tencent Cloud's page of API keys.

#include "app/second_service_rows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/settings_form.h"
#include "config/config.h"
#include "fake_views.h"

using sorvel::services::SecondService;

namespace sorvel::app {
namespace {

using services::SecondService;
using testing::FakeSettingsView;

class RecordingTarget final : public SettingsTarget {
 public:
  std::vector<config::Settings> applied;
  std::vector<services::SecondServiceChoice> secondApplied;
  void ApplySettings(const config::Settings& settings) override { applied.push_back(settings); }
  void ApplySecondService(const services::SecondServiceChoice& choice) override {
    secondApplied.push_back(choice);
  }
};

class SecondServiceRowsTest : public ::testing::Test {
 protected:
  std::string FileText() const { return config::testing::ReadFile(folder_.ConfigFile()); }

  testing::ProgramFolder folder_;
  FakeSettingsView view_;
  RecordingTarget target_;
  SettingsForm form_{view_, target_};
};

TEST_F(SecondServiceRowsTest, RowsShowWhatConfigIniHolds) {
  const struct {
    const char* lines;  // appended to a file that holds the Baidu settings
    int choice;
  } cases[] = {
      {"", kSogouItem},  // a file of an earlier version
      {"[Options]\r\nSecondService=tencent\r\n", kTencentItem},
      {"[Options]\r\nSecondService=Tencent\r\n", kTencentItem},
      {"[Options]\r\nSecondService=sogou\r\n", kSogouItem},
      {"[Options]\r\nSecondService=baidu\r\n", kSogouItem},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    std::filesystem::remove(folder_.ConfigFile());
    ASSERT_TRUE(config::SaveConfig("标题", "appid", "key"));
    folder_.Append(c.lines);
    FakeSettingsView view;
    view.SetChoice("选择框2", 1 - c.choice);  // whatever the window showed before
    SettingsForm form(view, target_);
    form.Load();
    EXPECT_EQ(view.Choice("选择框2"), c.choice);
    EXPECT_EQ(view.Field("编辑框4"), "");
    EXPECT_EQ(view.Field("编辑框5"), "");
    EXPECT_EQ(view.Field("编辑框1"), "appid");
  }
  // Stored keys come back in clear, with either service chosen.
  for (const bool useTencent : {true, false}) {
    ASSERT_TRUE(config::SaveSecondService(useTencent, "AKID密钥𠮷", "secret key"));
    form_.Load();
    EXPECT_EQ(view_.Choice("选择框2"), useTencent ? kTencentItem : kSogouItem);
    EXPECT_EQ(view_.Field("编辑框4"), "AKID密钥𠮷");
    EXPECT_EQ(view_.Field("编辑框5"), "secret key");
  }
}

TEST_F(SecondServiceRowsTest, ASaveStoresTheChoiceAndTrimmedKeysAndPutsThemInForce) {
  form_.Load();
  view_.Type("编辑框1", "appid");
  view_.SetChoice("选择框2", kTencentItem);
  view_.Type("编辑框4", " AKIDexample\t");
  view_.Type("编辑框5", "\u3000Gu5t9xGARNpq86cd98joQYCN3EXAMPLE\r\n");
  form_.SaveClicked();
  EXPECT_TRUE(view_.warnings.empty());
  EXPECT_TRUE(view_.closed);

  const config::SecondServiceSettings stored = config::LoadSecondService();
  EXPECT_TRUE(stored.useTencent);
  EXPECT_EQ(stored.secretId, "AKIDexample");
  EXPECT_EQ(stored.secretKey, "Gu5t9xGARNpq86cd98joQYCN3EXAMPLE");
  // Neither key stands in the file as typed; the Baidu settings are saved beside them.
  const std::string file = FileText();
  EXPECT_EQ(file.find("AKIDexample"), std::string::npos) << file;
  EXPECT_EQ(file.find("Gu5t9xGARNpq86cd98joQYCN3EXAMPLE"), std::string::npos) << file;
  EXPECT_EQ(config::LoadConfig().appId, "appid");

  ASSERT_EQ(target_.secondApplied.size(), 1u);
  EXPECT_EQ(target_.secondApplied[0].service, SecondService::kTencent);
  EXPECT_EQ(target_.secondApplied[0].tencent.secretId, "AKIDexample");
  EXPECT_EQ(target_.secondApplied[0].tencent.secretKey, "Gu5t9xGARNpq86cd98joQYCN3EXAMPLE");
  EXPECT_EQ(target_.applied.size(), 1u);
}

// Switching back to Sogou keeps the key pair, in the file and in the fields, for the next
// switch to Tencent; other lines of the file stay as they were.
TEST_F(SecondServiceRowsTest, ChoosingSogouKeepsTheKeys) {
  folder_.Append("[Options]\r\nTencentRegion=ap-guangzhou\r\n[Endpoints]\r\nTencent=http://x/\r\n");
  ASSERT_TRUE(config::SaveSecondService(true, "AKIDexample", "secret"));
  form_.Load();
  view_.SetChoice("选择框2", kSogouItem);
  form_.SaveClicked();
  const config::SecondServiceSettings stored = config::LoadSecondService();
  EXPECT_FALSE(stored.useTencent);
  EXPECT_EQ(stored.secretId, "AKIDexample");
  EXPECT_EQ(stored.secretKey, "secret");
  EXPECT_EQ(stored.region, "ap-guangzhou");
  EXPECT_EQ(config::LoadEndpoints().tencent, "http://x/");
  ASSERT_EQ(target_.secondApplied.size(), 1u);
  EXPECT_EQ(target_.secondApplied[0].service, SecondService::kSogou);
  EXPECT_EQ(target_.secondApplied[0].tencent.secretId, "AKIDexample");

  FakeSettingsView again;
  SettingsForm reopened(again, target_);
  reopened.Load();
  EXPECT_EQ(again.Choice("选择框2"), kSogouItem);
  EXPECT_EQ(again.Field("编辑框4"), "AKIDexample");
}

TEST_F(SecondServiceRowsTest, ASaveThatCannotBeWrittenIsToldOnceAndStillInForce) {
  // A folder where Config.ini should be: neither write can reach it (for root too).
  std::filesystem::create_directory(folder_.ConfigFile());
  form_.Load();
  view_.SetChoice("选择框2", kTencentItem);
  view_.Type("编辑框4", "my-secret-id");
  view_.Type("编辑框5", "my-secret-key");
  form_.SaveClicked();
  ASSERT_EQ(view_.warnings.size(), 1u);
  EXPECT_NE(view_.warnings[0].find("Config.ini"), std::string::npos) << view_.warnings[0];
  EXPECT_EQ(view_.warnings[0].find("my-secret"), std::string::npos) << view_.warnings[0];
  ASSERT_EQ(target_.secondApplied.size(), 1u);
  EXPECT_EQ(target_.secondApplied[0].service, SecondService::kTencent);
  EXPECT_EQ(target_.secondApplied[0].tencent.secretKey, "my-secret-key");
  EXPECT_TRUE(view_.closed);
}

TEST_F(SecondServiceRowsTest, TheKeysButtonOpensTencentCloudsKeyPageAndChangesNothing) {
  form_.Load();
  view_.SetChoice("选择框2", kTencentItem);
  view_.Type("编辑框4", "typed");
  form_.TencentKeysClicked();
  EXPECT_EQ(view_.openedUrls,
            std::vector<std::string>{"https://console.cloud.tencent.com/cam/capi"});
  EXPECT_FALSE(view_.closed);
  EXPECT_EQ(view_.Field("编辑框4"), "typed");
  EXPECT_TRUE(target_.secondApplied.empty());
  EXPECT_FALSE(std::filesystem::exists(folder_.ConfigFile()));
}

}  // namespace
}  // namespace sorvel::app

// What the settings window does, against a view without a toolkit: it shows what Config.ini
// holds, saves and puts the settings into force, tells why a save failed, and opens the page
// where an APPID and key are applied for.

#include "app/settings_form.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/button_commands.h"
#include "app/control_table.h"
#include "app/second_service_rows.h"
#include "app/window_texts.h"
#include "config/config.h"
#include "config/file_replacements.h"
#include "fake_views.h"
#include "text/encoding_testing.h"

namespace sorvel::app {
namespace {

using testing::FakeSettingsView;

// Where a save goes into force; it can be told to throw, as running out of memory would.
class RecordingTarget final : public SettingsTarget {
 public:
  std::vector<config::Settings> applied;
  std::vector<services::SecondServiceChoice> secondApplied;
  std::function<void()> fail;
  void ApplySettings(const config::Settings& settings) override {
    if (fail)
      fail();
    applied.push_back(settings);
  }
  void ApplySecondService(const services::SecondServiceChoice& choice) override {
    secondApplied.push_back(choice);
  }
  // What 清空历史 finds; by default every press goes.
  std::function<bool()> clear = [] { return true; };
  int clears = 0;
  bool ClearHistory() override {
    ++clears;
    return clear();
  }
};

class SettingsFormTest : public ::testing::Test {
 protected:
  testing::ProgramFolder folder_;
  FakeSettingsView view_;
  RecordingTarget target_;
  SettingsForm form_{view_, target_};
};

TEST_F(SettingsFormTest, FieldsShowTheStoredSettingsInClear) {
  ASSERT_TRUE(config::SaveConfig("毕业论文𠮷", "appid", "密钥key"));
  form_.Load();
  EXPECT_EQ(view_.Field("编辑框3"), "毕业论文𠮷");
  EXPECT_EQ(view_.Field("编辑框1"), "appid");
  EXPECT_EQ(view_.Field("编辑框2"), "密钥key");
}

TEST_F(SettingsFormTest, WithoutConfigIniTheFieldsAreEmptyAndSavingCreatesIt) {
  form_.Load();
  for (const char* field : {"编辑框1", "编辑框2", "编辑框3"})
    EXPECT_EQ(view_.Field(field), "") << field;
  form_.SaveClicked();
  EXPECT_TRUE(std::filesystem::exists(folder_.ConfigFile()));
  const config::Settings stored = config::LoadConfig();
  EXPECT_EQ(stored.title, "");
  EXPECT_EQ(stored.appId, "");
  ASSERT_EQ(target_.applied.size(), 1u);
  EXPECT_TRUE(view_.closed);
  EXPECT_TRUE(view_.warnings.empty());
}

TEST_F(SettingsFormTest, SavingStoresTrimmedCredentialsAndPutsThemInForce) {
  form_.Load();
  view_.Type("编辑框3", "  我的论文  ");
  view_.Type("编辑框1", " 2015063000000001\t");
  view_.Type("编辑框2", "\u3000key123\r\n");
  form_.SaveClicked();
  const config::Settings stored = config::LoadConfig();
  EXPECT_EQ(stored.title, "  我的论文  ");  // the title as typed
  EXPECT_EQ(stored.appId, "2015063000000001");
  EXPECT_EQ(stored.appKey, "key123");
  ASSERT_EQ(target_.applied.size(), 1u);
  EXPECT_EQ(target_.applied[0].title, "  我的论文  ");
  EXPECT_EQ(target_.applied[0].appId, "2015063000000001");
  EXPECT_EQ(target_.applied[0].appKey, "key123");
  EXPECT_TRUE(view_.closed);
}

TEST_F(SettingsFormTest, ASaveThatCannotBeWrittenIsReportedAndStillInForce) {
  // A folder where Config.ini should be: the file cannot be written (for root too).
  std::filesystem::create_directory(folder_.ConfigFile());
  form_.Load();
  view_.Type("编辑框1", "id");
  view_.Type("编辑框2", "key");
  form_.SaveClicked();
  ASSERT_EQ(view_.warnings.size(), 1u);
  EXPECT_NE(view_.warnings[0].find(folder_.ConfigFile().filename().string()), std::string::npos)
      << view_.warnings[0];
  EXPECT_EQ(view_.warnings[0].find("key"), std::string::npos);  // never the settings themselves
  ASSERT_EQ(target_.applied.size(), 1u);
  EXPECT_EQ(target_.applied[0].appId, "id");
  EXPECT_TRUE(view_.closed);
}

TEST_F(SettingsFormTest, ASaveThatThrowsSaysWhatHappenedAndKeepsTheWindowOpen) {
  const struct {
    std::function<void()> fail;
    std::string said;
  } cases[] = {
      {[] { throw std::bad_alloc(); }, SaveErrorNotice("内存不足")},
      {[] { throw std::runtime_error("disk quota exceeded"); },
       SaveErrorNotice("disk quota exceeded")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    FakeSettingsView view;
    RecordingTarget target;
    target.fail = c.fail;
    SettingsForm form(view, target);
    view.Type("编辑框1", "id");
    form.SaveClicked();
    EXPECT_EQ(view.warnings, std::vector<std::string>{c.said});
    EXPECT_FALSE(view.closed);  // the fields stay as typed, to try again
    EXPECT_EQ(view.Field("编辑框1"), "id");
  }
}

// Every row of the window goes to Config.ini in one replacement of the file, and the lines
// the window does not show stay.
TEST_F(SettingsFormTest, OneSaveIsOneReplacementOfConfigIni) {
  ASSERT_TRUE(config::SaveConfig("旧标题", "old-id", "old-key"));
  folder_.Append("[Usage]\r\nMonth=2026-12\r\nBaidu=120\r\nTencent=7\r\n");
  form_.Load();
  view_.Type("编辑框3", "毕业论文");
  view_.Type("编辑框1", "2015063000000001");
  view_.Type("编辑框2", "key123");
  view_.SetChoice("选择框1", 1);  // 高级版
  view_.SetChecked("复选框1", true);
  view_.SetChoice("选择框2", kTencentItem);
  view_.Type("编辑框4", "AKIDexample");
  view_.Type("编辑框5", "secret");

  const std::uint64_t before = config::ProfileFileReplacements();
  form_.SaveClicked();
  EXPECT_EQ(config::ProfileFileReplacements() - before, 1u);
  EXPECT_TRUE(view_.warnings.empty());

  const config::Settings stored = config::LoadConfig();
  EXPECT_EQ(stored.title, "毕业论文");
  EXPECT_EQ(stored.appId, "2015063000000001");
  EXPECT_EQ(stored.appKey, "key123");
  const config::BaiduAccountSettings account = config::LoadBaiduAccount();
  EXPECT_EQ(account.edition, accounts::BaiduEdition::kAdvanced);
  EXPECT_TRUE(account.beyondFree);
  const config::SecondServiceSettings second = config::LoadSecondService();
  EXPECT_TRUE(second.useTencent);
  EXPECT_EQ(second.secretId, "AKIDexample");
  EXPECT_EQ(second.secretKey, "secret");
  const config::StoredUsage usage = config::LoadUsage();
  EXPECT_EQ(usage.baidu, 120u);
  EXPECT_EQ(usage.tencent, 7u);
  ASSERT_EQ(target_.applied.size(), 1u);
  ASSERT_EQ(target_.secondApplied.size(), 1u);
  EXPECT_TRUE(view_.closed);
}

// Without a GB18030 converter (a C library without its conversion modules) the window reads
// what it can (ASCII as it is), and a save that would have to blank the rest writes nothing:
// the user is told once, and the settings still go into force for this run.
TEST_F(SettingsFormTest, WithoutAConverterTheStoredSettingsAreNeverBlanked) {
  ASSERT_TRUE(config::SaveConfig("毕业论文", "2015063000000001", "密钥key"));
  ASSERT_TRUE(config::SaveSecondService(true, "AKIDexample", "secret"));
  const std::string before = config::testing::ReadFile(folder_.ConfigFile());

  struct ConverterMissing {
    ConverterMissing() { text::SetGb18030ConverterMissingForTesting(true); }
    ~ConverterMissing() { text::SetGb18030ConverterMissingForTesting(false); }
  } missing;
  form_.Load();
  EXPECT_EQ(view_.Field("编辑框1"), "2015063000000001");
  EXPECT_EQ(view_.Field("编辑框2"), "\uFFFD\uFFFDkey");  // each character it cannot read once
  EXPECT_EQ(view_.Field("编辑框4"), "AKIDexample");
  EXPECT_EQ(view_.Field("编辑框3"), "\uFFFD\uFFFD\uFFFD\uFFFD");

  const std::uint64_t replacements = config::ProfileFileReplacements();
  form_.SaveClicked();
  EXPECT_EQ(config::ProfileFileReplacements(), replacements);
  EXPECT_EQ(config::testing::ReadFile(folder_.ConfigFile()), before);
  ASSERT_EQ(view_.warnings.size(), 1u);
  EXPECT_NE(view_.warnings[0].find("GB18030"), std::string::npos) << view_.warnings[0];
  EXPECT_EQ(view_.warnings[0].find("key"), std::string::npos);  // never the settings themselves
  ASSERT_EQ(target_.applied.size(), 1u);
  EXPECT_EQ(target_.applied[0].appId, "2015063000000001");
  EXPECT_TRUE(view_.closed);
}

// The key and the SecretKey open as dots; each 显示 box shows its own field in the clear while
// it is ticked. The APPID and the SecretId are never hidden.
TEST_F(SettingsFormTest, SecretsShowAsDotsUntilTheirRevealBoxIsTicked) {
  using Shown = std::map<std::string, bool, std::less<>>;
  view_.SetChecked("显示框1", true);  // as left by an earlier opening
  form_.Load();
  EXPECT_EQ(view_.secretsShown, (Shown{{"编辑框2", false}, {"编辑框5", false}}));
  EXPECT_FALSE(view_.Checked("显示框1"));
  EXPECT_FALSE(view_.Checked("显示框2"));

  const struct {
    const char* toggle;
    bool ticked;
    Shown shown;
  } steps[] = {
      {"显示框1", true, {{"编辑框2", true}, {"编辑框5", false}}},
      {"显示框2", true, {{"编辑框2", true}, {"编辑框5", true}}},
      {"显示框1", false, {{"编辑框2", false}, {"编辑框5", true}}},
      {"复选框1", true, {{"编辑框2", false}, {"编辑框5", true}}},  // no 显示 box
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.toggle);
    view_.SetChecked(step.toggle, step.ticked);
    form_.RevealToggled(step.toggle);
    EXPECT_EQ(view_.secretsShown, step.shown);
  }
}

TEST_F(SettingsFormTest, ApplyOpensTheProductPageAndLeavesTheWindowAsItIs) {
  form_.Load();
  view_.Type("编辑框1", "typed");
  form_.ApplyClicked();
  EXPECT_EQ(view_.openedUrls, std::vector<std::string>{kProductPageUrl});
  EXPECT_FALSE(view_.closed);
  EXPECT_EQ(view_.Field("编辑框1"), "typed");
  EXPECT_TRUE(target_.applied.empty());
}

// Both windows forward a click by the button's name; Enter clicks 保存设置.
TEST_F(SettingsFormTest, EachButtonByItsNameDoesItsCommand) {
  form_.Load();
  form_.ButtonClicked("按钮1");
  form_.ButtonClicked("按钮3");
  EXPECT_EQ(view_.openedUrls, (std::vector<std::string>{kProductPageUrl, kTencentKeysPageUrl}));
  EXPECT_FALSE(view_.closed);
  form_.ButtonClicked("编辑框1");  // not a button: nothing happens
  EXPECT_FALSE(view_.closed);
  view_.Type("编辑框1", "id");
  form_.ButtonClicked(DefaultButton(SettingsControls())->name);  // Enter: 保存设置
  EXPECT_TRUE(view_.closed);
  ASSERT_EQ(target_.applied.size(), 1u);
  EXPECT_EQ(target_.applied[0].appId, "id");
}

// 取消 leaves the window as Esc does: whatever was typed, nothing is stored or put in force.
TEST_F(SettingsFormTest, CancelClosesWithoutSaving) {
  ASSERT_TRUE(config::SaveConfig("旧标题", "old-id", "old-key"));
  form_.Load();
  view_.Type("编辑框3", "新标题");
  view_.Type("编辑框1", "new-id");
  form_.ButtonClicked("按钮4");
  EXPECT_TRUE(view_.closedUnsaved);
  EXPECT_FALSE(view_.closed);
  EXPECT_TRUE(target_.applied.empty());
  EXPECT_TRUE(target_.secondApplied.empty());
  const config::Settings stored = config::LoadConfig();
  EXPECT_EQ(stored.title, "旧标题");
  EXPECT_EQ(stored.appId, "old-id");
}

// 清空历史 asks first and clears only on 是; what came of it is told in a message box, a
// failure (an exception included) as a warning; the window stays open either way.
TEST_F(SettingsFormTest, ClearHistoryAsksThenSaysWhatCameOfIt) {
  const struct {
    const char* what;
    bool yes;
    std::function<bool()> clear;
    int clears;
    std::vector<std::string> informations;
    std::vector<std::string> warnings;
  } cases[] = {
      {"no", false, [] { return true; }, 0, {}, {}},
      {"cleared", true, [] { return true; }, 1, {kHistoryClearedNotice}, {}},
      {"failed", true, [] { return false; }, 1, {}, {kHistoryNotClearedNotice}},
      {"threw", true, []() -> bool { throw std::bad_alloc(); }, 1, {}, {kHistoryNotClearedNotice}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSettingsView view;
    RecordingTarget target;
    target.clear = c.clear;
    SettingsForm form(view, target);
    form.Load();
    view.answerYes = c.yes;
    form.ButtonClicked("按钮5");
    EXPECT_EQ(view.questions, std::vector<std::string>{kHistoryClearQuestion});
    EXPECT_EQ(target.clears, c.clears);
    EXPECT_EQ(view.informations, c.informations);
    EXPECT_EQ(view.warnings, c.warnings);
    EXPECT_FALSE(view.closed || view.closedUnsaved);
    EXPECT_TRUE(target.applied.empty());
  }
}

}  // namespace
}  // namespace sorvel::app

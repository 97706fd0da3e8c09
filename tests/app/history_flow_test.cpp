// The main window's history, against the fake services and a real store in the test's program
// folder: a finished press is kept and shown again at the next start; the 历史 list finds,
// restores and removes presses without a request; a press of a kept text costs nothing;
// History=0 leaves no trace of a passage in any file; a broken or locked store never stops a
// press.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/box_text.h"
#include "app/control_names.h"
#include "app/history_list.h"
#include "app/main_presenter.h"
#include "app/settings_form.h"
#include "app/window_texts.h"
#include "config/baidu_account_config.h"
#include "config/options.h"
#include "config/profile_file.h"
#include "fake_views.h"
#include "jobs/job_texts.h"
#include "services/common/leg_notices.h"
#include "store/local_store.h"
#include "store/store_test_support.h"
#include "support/fake_baidu_service.h"
#include "support/fake_sogou_service.h"

namespace sorvel::app {
namespace {

using sorvel::testing::FakeBaiduService;
using sorvel::testing::FakeSogouService;
using store::testing::AnyFileHolds;
using testing::FakeMainView;
using testing::U16;
using testing::U8;

// A list window that keeps what it is told to show.
class FakeListView final : public HistoryListView {
 public:
  void ShowRows(const std::vector<std::u16string>& shown) override { rows = shown; }
  void ShowStatus(std::u16string_view shown) override { status = shown; }
  bool ConfirmClear() override {
    ++asked;
    return confirm;
  }
  void CloseList() override { closed = true; }

  std::vector<std::u16string> rows;
  std::u16string status;
  bool confirm = true;
  int asked = 0;
  bool closed = false;
};

class HistoryFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config::SaveConfig("", FakeBaiduService::kAppId, FakeBaiduService::kAppKey));
    folder_.Append("[Endpoints]\r\nBaidu=" + baidu_.Url() + "\r\nSogou=" + sogou_.Url() + "\r\n");
  }
  // A new start of the program: a fresh window and presenter over the same folder.
  MainPresenter& Open() {
    if (presenter_)
      presenter_->ShutDown();
    presenter_.reset();
    view_ = std::make_unique<FakeMainView>();
    presenter_ = std::make_unique<MainPresenter>(*view_, testing::InstantPacerClock());
    view_->presenter = presenter_.get();
    presenter_->Start();
    return *presenter_;
  }
  // Presses 修改 over `source` and waits until the job has ended and its press is written.
  void Press(const std::string& source) {
    view_->Type(1, source);
    presenter_->ModifyClicked();
    ASSERT_TRUE(view_->PumpUntil([&] { return presenter_->JobSettled(); }));
    presenter_->Store();  // waits for the write
  }
  std::size_t Requests() const { return baidu_.RequestCount() + sogou_.RequestCount(); }
  std::filesystem::path StoreFile() const {
    return folder_.ConfigFile().parent_path() / "Sorvel.db";
  }

  FakeBaiduService baidu_;
  FakeSogouService sogou_;
  testing::ProgramFolder folder_;
  std::unique_ptr<FakeMainView> view_ = std::make_unique<FakeMainView>();
  std::unique_ptr<MainPresenter> presenter_;
};

TEST_F(HistoryFlowTest, TheLastPressIsShownAgainAtTheNextStartAndTheWelcomeTextOnlyWithoutOne) {
  Open();
  EXPECT_EQ(view_->Box(1), kWelcomeText);
  // GPT-4 and 2030 are kept as typed, and underlined in the source box.
  Press("我们在2030年前使用GPT-4模型。\r\n第二段。");
  std::array<std::string, 7> shown;
  for (int box = 1; box <= 6; ++box)
    shown[static_cast<std::size_t>(box)] = view_->Box(box);
  const auto keptMarks = view_->keptMarks;
  ASSERT_FALSE(keptMarks.empty());
  const std::u16string share2 = view_->controlTexts["重合标签2"];

  const std::size_t sent = Requests();
  Open();
  for (int box = 1; box <= 6; ++box)
    EXPECT_EQ(view_->Box(box), shown[static_cast<std::size_t>(box)]) << box;
  EXPECT_EQ(view_->keptMarks, keptMarks);
  EXPECT_EQ(view_->controlTexts["重合标签2"], share2);
  EXPECT_EQ(view_->controlTexts["保留标签"], U16(KeptItemsNotice(keptMarks.size())));
  EXPECT_EQ(Requests(), sent);
  EXPECT_FALSE(presenter_->Engine().Busy());
}

TEST_F(HistoryFlowTest, TheListFindsRestoresAndRemovesPressesWithoutARequest) {
  MainPresenter& presenter = Open();
  Press("第一篇论文的段落。");
  Press("第二篇文章的段落。");
  Press("第三篇论文的段落。");
  const std::string third = view_->Box(2);
  const std::size_t sent = Requests();

  FakeListView list;
  view_->onHistory = [&](HistorySource& source) {
    HistoryList history(list, source);
    history.Open();
    ASSERT_EQ(list.rows.size(), 3u);
    EXPECT_NE(U8(list.rows[0]).find("第三篇论文的段落。"), std::string::npos);
    EXPECT_NE(U8(list.rows[0]).find("参考五 重合"), std::string::npos);
    EXPECT_NE(U8(list.rows[2]).find("第一篇"), std::string::npos);
    EXPECT_EQ(list.status, U16(HistoryCountText(3)));

    history.SearchChanged(u"论文");
    ASSERT_EQ(list.rows.size(), 2u);
    history.SearchChanged(u"不存在");
    EXPECT_TRUE(list.rows.empty());
    EXPECT_EQ(list.status, U16(kHistoryNoMatch));
    history.SearchChanged(u"");

    history.RemoveClicked(1);  // 第二篇
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_EQ(U8(list.rows[1]).find("第二篇"), std::string::npos);

    history.RestoreClicked(1);  // 第一篇
    EXPECT_TRUE(list.closed);
  };
  presenter.ButtonClicked("按钮8");
  EXPECT_EQ(view_->historyOpened, 1);
  EXPECT_EQ(view_->Box(1), "第一篇论文的段落。");
  EXPECT_NE(view_->Box(2), third);
  EXPECT_FALSE(view_->Box(2).empty());
  EXPECT_EQ(Requests(), sent);

  // 清空历史 asks first, then leaves nothing.
  view_->onHistory = [&](HistorySource& source) {
    HistoryList history(list, source);
    history.Open();
    list.confirm = false;
    history.ClearClicked();
    EXPECT_EQ(list.rows.size(), 2u);
    list.confirm = true;
    history.ClearClicked();
    EXPECT_TRUE(list.rows.empty());
    EXPECT_EQ(list.status, U16(kHistoryEmpty));
  };
  presenter.HistoryClicked();
  EXPECT_EQ(list.asked, 2);
  EXPECT_FALSE(AnyFileHolds(folder_.ConfigFile().parent_path(), "篇论文的段落"));
}

TEST_F(HistoryFlowTest, RestoringStopsARunningJobSoNothingOfItLandsAfterwards) {
  MainPresenter& presenter = Open();
  Press("已经保存的段落。");
  const std::string kept = view_->Box(2);
  baidu_.SetMode(FakeBaiduService::Mode::kHang);
  view_->Type(1, "正在修改的段落。");
  presenter.ModifyClicked();
  // 参考二 (Sogou alone) has its version while Baidu's answers hang.
  const std::function<bool()> underWay = [&] {
    return view_->Box(3).find("正在修改的段落") != std::string::npos;
  };
  ASSERT_TRUE(view_->PumpUntil(underWay));
  const auto summaries = presenter.ListHistory("");
  ASSERT_EQ(summaries.size(), 1u);
  ASSERT_TRUE(presenter.RestoreHistory(summaries[0].id));
  EXPECT_EQ(view_->Box(2), kept);
  EXPECT_EQ(presenter.Engine().CurrentJob(), 0u);
  view_->PumpUntil([&] { return !presenter.Engine().Busy(); });
  EXPECT_EQ(view_->Box(2), kept);
  EXPECT_EQ(view_->Box(1), "已经保存的段落。");
}

TEST_F(HistoryFlowTest, ASecondPressOfTheSameTextIsAnsweredFromHistoryAndCostsNothing) {
  Open();
  Press("同一段论文再修改一次。");
  std::array<std::string, 6> first;
  for (int box = 2; box <= 5; ++box)
    first[static_cast<std::size_t>(box)] = view_->Box(box);
  const std::uint64_t used = config::LoadUsage().baidu;
  EXPECT_GT(used, 0u);
  const std::size_t sent = Requests();

  Open();  // the cache outlives the program
  Press("同一段论文再修改一次。");
  EXPECT_EQ(Requests(), sent);
  // The versions as before, and beside each the line that says they cost nothing.
  for (int box = 2; box <= 5; ++box) {
    EXPECT_EQ(view_->Box(box), first[static_cast<std::size_t>(box)]) << box;
    EXPECT_EQ(view_->Text(ReasonName(box)), jobs::FromHistoryLine()) << box;
  }
  EXPECT_EQ(view_->Box(6).find(jobs::FromHistoryLine()), std::string::npos);
  EXPECT_EQ(config::LoadUsage().baidu, used);
}

TEST_F(HistoryFlowTest, HistoryOffLeavesNoTraceOfAPassageInAnyFile) {
  ASSERT_TRUE(config::WriteProfileString(folder_.ConfigFile(), "Options", "History", "0"));
  MainPresenter& presenter = Open();
  Press("不可留下痕迹的段落。");
  Press("不可留下痕迹的段落。");
  // Nothing cached: both presses asked the services.
  EXPECT_EQ(baidu_.RequestCount(), 6u);
  EXPECT_FALSE(std::filesystem::exists(StoreFile()));
  EXPECT_TRUE(presenter.ListHistory("").empty());
  presenter.ShutDown();
  EXPECT_FALSE(AnyFileHolds(folder_.ConfigFile().parent_path(), "不可留下痕迹"));
  // Nor is anything restored at the next start.
  Open();
  EXPECT_EQ(view_->Box(1), kWelcomeText);
}

TEST_F(HistoryFlowTest, ABrokenStoreIsSetAsideWithOneNoticeAndThePressGoesOn) {
  {
    std::ofstream out(StoreFile(), std::ios::binary);
    out << "这不是数据库" << std::string(4000, '#');
  }
  Open();
  ASSERT_TRUE(view_->sourceNotice);
  EXPECT_NE(U8(*view_->sourceNotice).find("历史记录文件已损坏，已改名为 Sorvel.db.broken-"),
            std::string::npos);
  Press("损坏以后照常修改。");
  EXPECT_FALSE(view_->Box(2).empty());
  EXPECT_EQ(presenter_->ListHistory("").size(), 1u);
  Open();
  EXPECT_FALSE(view_->sourceNotice);
  EXPECT_EQ(view_->Box(1), "损坏以后照常修改。");
}

TEST_F(HistoryFlowTest, ALockedStoreCostsThePressItsHistoryOnlyAndSaysSo) {
  Open();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(StoreFile().string().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(other, "BEGIN IMMEDIATE; DELETE FROM translations", nullptr, nullptr, nullptr),
      SQLITE_OK);
  view_->Type(1, "另一个程序正在写入。");
  presenter_->ModifyClicked();
  // The busy timeout runs out on the recorder's thread; the window answers meanwhile.
  ASSERT_TRUE(view_->PumpUntil(
      [&] { return view_->sourceNotice && U8(*view_->sourceNotice) == kHistoryNotSavedNotice; }));
  EXPECT_NE(view_->Box(2), U8(WindowText(services::WaitingNotice())));
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(presenter_->ListHistory("").empty());
}

// The lines beside the versions are kept with the press: the next start and 恢复 show them as
// they were, and a restored press without any clears what another press left there.
TEST_F(HistoryFlowTest, TheLinesBesideTheVersionsComeBackWithThePress) {
  MainPresenter& presenter = Open();
  Press("第一次修改的段落。");
  Press("第一次修改的段落。");  // answered from the cache: each version says so beside it
  std::array<std::string, 7> lines;
  for (int box = 2; box <= 6; ++box)
    lines[static_cast<std::size_t>(box)] = view_->Text(ReasonName(box));
  for (int box = 2; box <= 5; ++box)
    ASSERT_EQ(lines[static_cast<std::size_t>(box)], jobs::FromHistoryLine()) << box;

  // 恢复 of the first press: it had nothing beside its versions.
  const auto presses = presenter.ListHistory("");
  ASSERT_EQ(presses.size(), 2u);
  ASSERT_TRUE(presenter.RestoreHistory(presses[1].id));
  for (int box = 2; box <= 6; ++box)
    EXPECT_EQ(view_->Text(ReasonName(box)), "") << box;

  // The next start shows the last press with its lines.
  const std::size_t sent = Requests();
  Open();
  for (int box = 2; box <= 6; ++box)
    EXPECT_EQ(view_->Text(ReasonName(box)), lines[static_cast<std::size_t>(box)]) << box;
  EXPECT_EQ(presenter_->Reason(2), U16(jobs::FromHistoryLine()));
  EXPECT_EQ(Requests(), sent);
}

// 保存历史记录 shows [Options] History, saves it and puts it into force at once; 取消 leaves it.
TEST_F(HistoryFlowTest, TheSettingsHistoryBoxShowsSavesAndPutsKeepingIntoForce) {
  MainPresenter& presenter = Open();
  Press("打开设置前的段落。");
  const auto untick = [](SettingsReason, SettingsTarget& target) {
    testing::FakeSettingsView settings;
    SettingsForm form(settings, target);
    form.Load();
    EXPECT_TRUE(settings.Checked(settings_controls::kHistoryBox));
    settings.SetChecked(settings_controls::kHistoryBox, false);
    form.ButtonClicked(settings_controls::kCancelButton);
    EXPECT_TRUE(settings.closedUnsaved);
  };
  view_->onSettings = untick;
  presenter.SettingsClicked();
  EXPECT_TRUE(presenter.HistoryKept());
  EXPECT_TRUE(config::LoadHistory());

  view_->onSettings = [](SettingsReason, SettingsTarget& target) {
    testing::FakeSettingsView settings;
    SettingsForm form(settings, target);
    form.Load();
    settings.SetChecked(settings_controls::kHistoryBox, false);
    form.SaveClicked();
    EXPECT_TRUE(settings.warnings.empty());
    EXPECT_TRUE(settings.closed);
  };
  presenter.SettingsClicked();
  EXPECT_FALSE(config::LoadHistory());
  EXPECT_EQ(config::ReadProfileString(folder_.ConfigFile(), "Options", "History"), "0");
  EXPECT_FALSE(presenter.HistoryKept());
  Press("关闭历史以后的段落。");
  Press("关闭历史以后的段落。");
  EXPECT_EQ(baidu_.RequestCount(), 9u);  // nothing read from the cache either
  presenter.ShutDown();
  EXPECT_FALSE(AnyFileHolds(folder_.Path(), "关闭历史以后"));

  // The next start keeps nothing either, until the box is ticked again.
  MainPresenter& again = Open();
  EXPECT_FALSE(again.HistoryKept());
  view_->onSettings = [](SettingsReason, SettingsTarget& target) {
    testing::FakeSettingsView settings;
    SettingsForm form(settings, target);
    form.Load();
    EXPECT_FALSE(settings.Checked(settings_controls::kHistoryBox));
    settings.SetChecked(settings_controls::kHistoryBox, true);
    form.SaveClicked();
  };
  again.SettingsClicked();
  EXPECT_TRUE(config::LoadHistory());
  EXPECT_TRUE(again.HistoryKept());
  Press("重新保存历史的段落。");
  const auto kept = again.ListHistory("");
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_NE(kept[0].firstLine.find("重新保存历史"), std::string::npos);
  EXPECT_NE(kept[1].firstLine.find("打开设置前"), std::string::npos);
}

// 清空历史 asks first: 否 leaves everything; 是 removes every press and translation, says so,
// and the window stays open. A store another copy holds too long says it could not.
TEST_F(HistoryFlowTest, TheSettingsClearButtonAsksThenClearsAndSaysSo) {
  MainPresenter& presenter = Open();
  Press("要从设置里清空的段落。");
  testing::FakeSettingsView settings;
  view_->onSettings = [&](SettingsReason, SettingsTarget& target) {
    SettingsForm form(settings, target);
    form.Load();
    form.ButtonClicked(settings_controls::kClearHistoryButton);
    ASSERT_EQ(settings.questions, std::vector<std::string>{kHistoryClearQuestion});
    EXPECT_TRUE(settings.informations.empty());
    EXPECT_EQ(presenter_->ListHistory("").size(), 1u);

    settings.answerYes = true;
    form.ButtonClicked(settings_controls::kClearHistoryButton);
    EXPECT_EQ(settings.informations, std::vector<std::string>{kHistoryClearedNotice});
    EXPECT_TRUE(settings.warnings.empty());
    EXPECT_FALSE(settings.closed || settings.closedUnsaved);
  };
  presenter.SettingsClicked();
  EXPECT_TRUE(presenter.ListHistory("").empty());
  EXPECT_FALSE(AnyFileHolds(folder_.Path(), "从设置里清空"));
  // The translations went too: the same text is sent again.
  const std::size_t sent = Requests();
  Press("要从设置里清空的段落。");
  EXPECT_GT(Requests(), sent);

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(StoreFile().string().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  testing::FakeSettingsView locked;
  view_->onSettings = [&](SettingsReason, SettingsTarget& target) {
    SettingsForm form(locked, target);
    locked.answerYes = true;
    form.ClearHistoryClicked();
    EXPECT_EQ(locked.warnings, std::vector<std::string>{kHistoryNotClearedNotice});
    EXPECT_TRUE(locked.informations.empty());
  };
  presenter.SettingsClicked();
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(presenter.ListHistory("").size(), 1u);
}

// History switched on in the settings opens the store then: a broken one is set aside with the
// same notice as at start, and the next press is kept.
TEST_F(HistoryFlowTest, SwitchingHistoryOnOpensTheStoreAndTellsOfABrokenOne) {
  ASSERT_TRUE(config::SaveHistory(false));
  {
    std::ofstream out(StoreFile(), std::ios::binary);
    out << "不是数据库" << std::string(4000, '#');
  }
  MainPresenter& presenter = Open();
  EXPECT_FALSE(view_->sourceNotice);
  presenter.ApplyHistoryKept(true);
  ASSERT_TRUE(view_->sourceNotice);
  EXPECT_NE(U8(*view_->sourceNotice).find("Sorvel.db.broken-"), std::string::npos);
  Press("打开历史以后的段落。");
  EXPECT_EQ(presenter.ListHistory("").size(), 1u);
}

// With history off the store is not opened, yet 清空历史 removes what earlier runs kept; with
// no file at all there is nothing to remove and no file is made.
TEST_F(HistoryFlowTest, ClearingWithHistoryOffEmptiesWhatEarlierRunsKept) {
  Open();
  Press("以前保存的段落。");
  ASSERT_TRUE(config::SaveHistory(false));
  MainPresenter& presenter = Open();
  EXPECT_EQ(view_->Box(1), kWelcomeText);
  EXPECT_TRUE(presenter.ClearHistory());
  presenter_->ShutDown();
  EXPECT_FALSE(AnyFileHolds(folder_.Path(), "以前保存的"));

  std::filesystem::remove(StoreFile());
  EXPECT_TRUE(Open().ClearHistory());
  EXPECT_FALSE(std::filesystem::exists(StoreFile()));
}

}  // namespace
}  // namespace sorvel::app

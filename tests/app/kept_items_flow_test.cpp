// Kept items from Config.ini and the settings window to the boxes, against a view without a
// toolkit and the fake services on loopback: the notice and the underlined items in the
// source box after a press, the switch and the terms saved and read back, a version's lost
// items, and the overlap marking that treats kept items as ordinary text.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "app/keep_rows.h"
#include "app/main_presenter.h"
#include "app/settings_form.h"
#include "app/window_texts.h"
#include "config/config.h"
#include "fake_views.h"
#include "jobs/job_texts.h"
#include "store/local_store.h"
#include "support/fake_baidu_service.h"
#include "support/fake_sogou_service.h"
#include "support/mangling_engine.h"

namespace sorvel::app {
namespace {

using sorvel::testing::FakeBaiduService;
using sorvel::testing::FakeSogouService;
using testing::FakeMainView;
using testing::FakeSettingsView;
using testing::U16;

// Every service gives each line back as it came.
std::string Same(std::string_view, std::string_view, std::string_view line) {
  return std::string(line);
}

class KeptItemsFlowTest : public ::testing::Test {
 protected:
  KeptItemsFlowTest() {
    EXPECT_TRUE(config::SaveConfig("", FakeBaiduService::kAppId, FakeBaiduService::kAppKey));
    folder_.Append("[Endpoints]\r\nBaidu=" + baidu_.Url() + "\r\nSogou=" + sogou_.Url() + "\r\n");
    baidu_.SetTranslation(Same);
    sogou_.SetTranslation(Same);
  }
  MainPresenter& Open() {
    presenter_ = std::make_unique<MainPresenter>(view_);
    view_.presenter = presenter_.get();
    presenter_->Start();
    return *presenter_;
  }
  // Presses 修改 with `source` and waits until the job has ended.
  bool Press(const std::string& source) {
    view_.Type(1, source);
    presenter_->ModifyClicked();
    return view_.PumpUntil([&] {
      for (int box = 2; box <= 5; ++box) {
        if (view_.Box(box).starts_with("正在进行云修改"))
          return false;
      }
      return presenter_->JobSettled();
    });
  }
  std::vector<std::string> BaiduQueries() const {
    std::vector<std::string> queries;
    for (const auto& request : baidu_.Requests())
      queries.push_back(request.FormField("q"));
    return queries;
  }

  FakeBaiduService baidu_;
  FakeSogouService sogou_;
  testing::ProgramFolder folder_;
  FakeMainView view_;
  std::unique_ptr<MainPresenter> presenter_;
};

TEST_F(KeptItemsFlowTest, APressSaysHowManyItemsWereKeptAndUnderlinesThemUntilTheSourceChanges) {
  Open();
  // 𠮷 takes two UTF-16 units: the marks are in the box's own offsets.
  const std::string source = "𠮷模型LLM在2.5%的样本中[12]最好";
  ASSERT_TRUE(Press(source));
  // Beside the source box, never over the text the user pasted.
  EXPECT_EQ(view_.Text(kKeptItemsLabel), KeptItemsNotice(3));
  EXPECT_EQ(view_.Text(kKeptItemsLabel), "已保留 3 处");
  EXPECT_FALSE(view_.sourceNotice.has_value());
  EXPECT_EQ(view_.keptMarks, (std::vector<text::SharedRun>{{4, 7}, {8, 12}, {16, 20}}));
  for (int box = 2; box <= 5; ++box) {
    EXPECT_EQ(view_.Box(box), source) << box;
    EXPECT_TRUE(presenter_->LostItems(box).empty());
    // Kept items count as ordinary text for the marking: the whole version is shared.
    EXPECT_EQ(view_.marks[static_cast<std::size_t>(box)],
              (std::vector<text::SharedRun>{{0, U16(source).size()}}));
    EXPECT_EQ(view_.Text(ShareName(box)), "重合 100%");
  }
  // The services saw stand-ins, never the items.
  for (const std::string& q : BaiduQueries())
    EXPECT_EQ(q.find("LLM"), std::string::npos) << q;

  view_.Type(1, source + "。");
  EXPECT_TRUE(view_.keptMarks.empty());
  EXPECT_EQ(view_.Text(kKeptItemsLabel), "");
}

TEST_F(KeptItemsFlowTest, ItemsAreFoundAsTheTextTravelledAndMissingTermsAreNamedOnce) {
  folder_.Append("[Options]\r\nKeepTerms=" + *text::Utf8ToGb18030("碳达峰；AI；碳达峰，OpenAI") +
                 "\r\n");
  Open();
  // A PDF's page broke the line inside "deep learning": it travels joined, as one item, and
  // is underlined across the break where the box shows it.
  const std::string source =
      "本文提出的方法基于深度神经网络模型并结合注意力机制用于deep\r\nlearning任务，OpenAI效果良好"
      "。";
  ASSERT_TRUE(Press(source));
  EXPECT_EQ(view_.keptMarks, (std::vector<text::SharedRun>{{27, 41}, {44, 50}}));
  // "AI" is not found inside "OpenAI"; 碳达峰, typed twice, is named once.
  EXPECT_EQ(view_.Text(kKeptItemsLabel), "已保留 2 处；未找到的保留词语：碳达峰、AI");
  // The versions came back as one paragraph, and 参考五 is lined up with it.
  EXPECT_EQ(
      view_.Box(2),
      "本文提出的方法基于深度神经网络模型并结合注意力机制用于deep learning任务，OpenAI效果良好。");
  EXPECT_EQ(view_.Box(6), view_.Box(2));

  // Only terms, none found: the label still names them.
  view_.Type(1, "没有任何术语的句子。");
  EXPECT_EQ(view_.Text(kKeptItemsLabel), "");
  ASSERT_TRUE(Press("没有任何术语的句子。"));
  EXPECT_TRUE(view_.keptMarks.empty());
  EXPECT_EQ(view_.Text(kKeptItemsLabel), "未找到的保留词语：碳达峰、AI、OpenAI");
}

TEST_F(KeptItemsFlowTest, WithTheSwitchOffOnlyTheUsersTermsAreKept) {
  folder_.Append("[Options]\r\nKeepTechnicalText=0\r\nKeepTerms=" +
                 *text::Utf8ToGb18030("碳达峰；大 模型") + "\r\n");
  Open();
  EXPECT_EQ(presenter_->KeepRules(), (text::KeepRules{false, {"碳达峰", "大 模型"}}));
  ASSERT_TRUE(Press("实现碳达峰的LLM路径"));
  EXPECT_EQ(view_.Text(kKeptItemsLabel), KeptItemsNotice(1, {"大 模型"}));
  EXPECT_EQ(view_.keptMarks, (std::vector<text::SharedRun>{{2, 5}}));
  for (const std::string& q : BaiduQueries()) {
    EXPECT_EQ(q.find("碳达峰"), std::string::npos) << q;
    EXPECT_NE(q.find("LLM"), std::string::npos) << q;
  }
  for (int box = 2; box <= 5; ++box)
    EXPECT_EQ(view_.Box(box), "实现碳达峰的LLM路径");
}

TEST_F(KeptItemsFlowTest, TheSettingsWindowShowsSavesAndPutsTheRowsIntoForce) {
  folder_.Append("[Options]\r\nKeepTerms=" + *text::Utf8ToGb18030("碳达峰;碳中和") + "\r\n");
  Open();
  view_.onSettings = [](SettingsReason, SettingsTarget& target) {
    FakeSettingsView settings;
    SettingsForm form(settings, target);
    form.Load();
    EXPECT_EQ(settings.Field("编辑框6"), "碳达峰；碳中和");
    EXPECT_TRUE(settings.Checked("复选框2"));
    settings.Type("编辑框6", "双碳\r\n碳达峰行动、 大 模型 ");
    settings.SetChecked("复选框2", false);
    form.SaveClicked();
    EXPECT_TRUE(settings.warnings.empty());
    EXPECT_TRUE(settings.closed);
  };
  presenter_->SettingsClicked();
  const text::KeepRules saved{false, {"双碳", "碳达峰行动", "大 模型"}};
  EXPECT_EQ(config::LoadKeepRules(), saved);
  EXPECT_EQ(presenter_->KeepRules(), saved);
  ASSERT_TRUE(Press("推进碳达峰行动与GPT-4"));
  EXPECT_EQ(view_.Text(kKeptItemsLabel), "已保留 1 处；未找到的保留词语：双碳、大 模型");

  // Opened again, the window shows what was saved.
  view_.onSettings = [](SettingsReason, SettingsTarget& target) {
    FakeSettingsView settings;
    SettingsForm form(settings, target);
    form.Load();
    EXPECT_EQ(settings.Field("编辑框6"), "双碳；碳达峰行动；大 模型");
    EXPECT_FALSE(settings.Checked("复选框2"));
  };
  presenter_->SettingsClicked();
}

TEST_F(KeptItemsFlowTest, AVersionThatLostAnItemSaysWhichAndStillShows) {
  baidu_.SetTranslation([](std::string_view, std::string_view, std::string_view line) {
    return sorvel::testing::Mangle(line, {.dropFirst = true});
  });
  folder_.Append("[Options]\r\nMatchRun=5\r\n");  // short runs, to see what is measured
  Open();
  ASSERT_TRUE(Press("模型LLM在2.5%的全部样本中"));
  // The reason line stands beside the box, never in its text: 复制 copies the version alone,
  // and 重合 and the marking measure the version alone.
  EXPECT_EQ(view_.Box(2), "模型在的全部样本中");
  EXPECT_EQ(view_.Text(ReasonName(2)), "未能保留：LLM、2.5%");
  EXPECT_EQ(testing::U8(presenter_->Reason(2)), "未能保留：LLM、2.5%");
  EXPECT_EQ(view_.Text(ReasonName(3)), "");
  presenter_->CopyClicked(2);
  ASSERT_TRUE(view_.clipboard.has_value());
  EXPECT_EQ(testing::U8(*view_.clipboard), "模型在的全部样本中");
  // "的全部样本中" of 9 characters: with the reason line's 14 it would be 26%.
  EXPECT_EQ(view_.Text(ShareName(2)), "重合 67%");
  EXPECT_EQ(view_.marks[2], (std::vector<text::SharedRun>{{3, 9}}));
  // 参考五 comes from 参考二, which kept everything; its own check finds nothing amiss.
  EXPECT_EQ(view_.Box(6), "模型LLM在2.5%的全部样本中");
  EXPECT_EQ(view_.Text(ReasonName(6)), "");
  // An edit of the box is the user's: the box holds no reason line to step around.
  view_.Type(2, "模型在的全部样本中。");
  EXPECT_EQ(view_.Box(2), "模型在的全部样本中。");
  // The next press clears the reason lines until its own versions arrive.
  presenter_->ModifyClicked();
  EXPECT_EQ(view_.Text(ReasonName(2)), "");
  ASSERT_TRUE(view_.PumpUntil([&] { return presenter_->JobSettled(); }));
  // The same passage again: where the build keeps a store, its answers come from the cache,
  // and the line beside the box says so before the reason line.
  const std::string cached =
      store::LocalStore::Available() ? jobs::FromHistoryLine() + "；" : std::string();
  EXPECT_EQ(view_.Text(ReasonName(2)), cached + "未能保留：LLM、2.5%");
  view_.Type(1, "模型LLM在2.5%的全部样本中");
  EXPECT_EQ(presenter_->LostItems(2), (std::vector<std::string>{"LLM", "2.5%"}));
  EXPECT_TRUE(presenter_->LostItems(3).empty());
  EXPECT_EQ(presenter_->LostItems(4), (std::vector<std::string>{"LLM"}));
  EXPECT_EQ(presenter_->LostItems(5), (std::vector<std::string>{"LLM"}));
  EXPECT_TRUE(presenter_->LostItems(1).empty());
}

TEST_F(KeptItemsFlowTest, BestOfSentencesChecksItsOwnKeptItemsByTheSameLabel) {
  Open();
  view_.Type(1, "我们使用LLM生成文本。结果很好。");
  // Every version lost "LLM": 参考五 cannot keep it either, and says so beside its box.
  view_.Type(2, "我们用大模型生成文本。效果不错。");
  view_.Type(3, "我们借助语言模型生成了文本。结果良好。");
  ASSERT_FALSE(view_.Box(6).empty());
  EXPECT_EQ(view_.Box(6).find("未能保留"), std::string::npos);
  EXPECT_EQ(view_.Text(ReasonName(6)), "未能保留：LLM");
  // A version that keeps it: 参考五 keeps it too, and the label is cleared.
  view_.Type(4, "我们使用LLM生成了文本。结果良好。");
  EXPECT_NE(view_.Box(6).find("LLM"), std::string::npos);
  EXPECT_EQ(view_.Text(ReasonName(6)), "");
}

}  // namespace
}  // namespace sorvel::app

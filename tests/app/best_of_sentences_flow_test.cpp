// 参考五（逐句择优） in the main window, against a view without a toolkit and the fake services:
// it waits for the job's end, takes each sentence from the version that shares least, says
// where each came from, follows edits of the source and of 参考一..四, keeps the user's own
// edit until the next composition, copies like the others, and [Options] BestOfSentences=0
// switches it off.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main_presenter.h"
#include "app/window_texts.h"
#include "config/config.h"
#include "fake_views.h"
#include "services/common/leg_notices.h"
#include "support/fake_baidu_service.h"
#include "support/fake_sogou_service.h"

namespace sorvel::app {
namespace {

using sorvel::testing::FakeBaiduService;
using sorvel::testing::FakeSogouService;
using testing::FakeMainView;
using testing::U16;

constexpr int kBestOf = 6;
constexpr char kSource[] = "我们研究了这个问题的成因。结果表明温度是主要因素。";
constexpr char kFirstReworded[] = "本文分析了该问题产生的原因。";
constexpr char kSecondReworded[] = "研究发现气温起决定作用。";
constexpr char kFirst[] = "我们研究了这个问题的成因。";
constexpr char kSecond[] = "结果表明温度是主要因素。";

class BestOfSentencesFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config::SaveConfig("", FakeBaiduService::kAppId, FakeBaiduService::kAppKey));
    folder_.Append("[Endpoints]\r\nBaidu=" + baidu_.Url() + "\r\nSogou=" + sogou_.Url() +
                   "\r\n[Options]\r\nMatchRun=5\r\n");
    // Into Chinese, Baidu rewords the first sentence and Sogou the second; into English both
    // leave the text as it is. So 参考一 and 参考三 (Baidu last) reword the first sentence,
    // 参考二 and 参考四 (Sogou last) the second.
    baidu_.SetTranslation([](std::string_view, std::string_view to, std::string_view line) {
      return to == "zh" ? Replace(line, kFirst, kFirstReworded) : std::string(line);
    });
    sogou_.SetTranslation([](std::string_view, std::string_view to, std::string_view line) {
      return to.starts_with("zh") ? Replace(line, kSecond, kSecondReworded) : std::string(line);
    });
  }

  static std::string Replace(std::string_view line, std::string_view from, std::string_view to) {
    std::string out(line);
    if (const std::size_t at = out.find(from); at != std::string::npos)
      out.replace(at, from.size(), to);
    return out;
  }

  MainPresenter& Open() {
    presenter_ = std::make_unique<MainPresenter>(view_, testing::InstantPacerClock());
    view_.presenter = presenter_.get();
    presenter_->Start();
    return *presenter_;
  }
  // 修改 on the source, until the job has ended and the UI thread has seen its end.
  void RunJob(const std::string& source) {
    view_.Type(1, source);
    presenter_->ModifyClicked();
    ASSERT_TRUE(view_.PumpUntil([&] { return presenter_->JobSettled(); }));
  }
  std::string Origin(std::string_view piece) const {
    const std::size_t at = view_.boxes[kBestOf].find(U16(piece));
    return at == std::u16string::npos ? "(not there)" : testing::U8(presenter_->BestOfOriginAt(at));
  }

  FakeBaiduService baidu_;
  FakeSogouService sogou_;
  testing::ProgramFolder folder_;
  FakeMainView view_;
  std::unique_ptr<MainPresenter> presenter_;
};

TEST_F(BestOfSentencesFlowTest, AfterTheJobEachSentenceComesFromTheVersionThatSharesLeast) {
  MainPresenter& presenter = Open();
  EXPECT_FALSE(view_.fifthResultHidden);
  view_.Type(1, kSource);
  presenter.ModifyClicked();
  // It waits with the others, and is not composed from what the engine writes meanwhile.
  EXPECT_EQ(view_.Box(kBestOf), services::WaitingNotice());
  ASSERT_TRUE(view_.PumpUntil([&] { return view_.Box(kBestOf) != services::WaitingNotice(); }));
  EXPECT_FALSE(presenter.Engine().Busy());
  const std::string best = std::string(kFirstReworded) + kSecondReworded;
  EXPECT_EQ(view_.Box(kBestOf), best);
  EXPECT_EQ(view_.Text(CounterName(kBestOf)), "26字");
  EXPECT_EQ(view_.Text(ShareName(kBestOf)), "重合 0%");
  EXPECT_TRUE(view_.marks[kBestOf].empty());
  // Ties go to the lower number: 参考一 and 参考三 reword the first sentence alike.
  EXPECT_EQ(Origin(kFirstReworded), "来自参考一");
  EXPECT_EQ(Origin(kSecondReworded), "来自参考二");
  EXPECT_EQ(testing::U8(presenter.BestOfOriginAt(view_.boxes[kBestOf].size())), "");
}

TEST_F(BestOfSentencesFlowTest, AJobWhoseBaiduLegsEndInANoticeComposesFromTheRest) {
  baidu_.SetErrorCode("52003");
  baidu_.SetMode(FakeBaiduService::Mode::kErrorCode);
  Open();
  RunJob(kSource);
  ASSERT_TRUE(view_.PumpUntil([&] { return view_.Box(kBestOf) == view_.Box(3); }))
      << view_.Box(kBestOf);
  // Only 参考二 (Sogou both ways) has text.
  EXPECT_EQ(view_.Box(3), std::string(kFirst) + kSecondReworded);
  EXPECT_EQ(Origin(kFirst), "来自参考二");
  EXPECT_EQ(view_.Text(ShareName(kBestOf)), "重合 52%");
}

TEST_F(BestOfSentencesFlowTest, EditsOfTheSourceAndTheVersionsComposeAgain) {
  MainPresenter& presenter = Open();
  view_.Type(1, kSource);
  view_.Type(2, std::string(kFirst) + kSecondReworded);
  EXPECT_EQ(view_.Box(kBestOf), std::string(kFirst) + kSecondReworded);
  view_.Type(3, std::string(kFirstReworded) + kSecond);
  EXPECT_EQ(view_.Box(kBestOf), std::string(kFirstReworded) + kSecondReworded);
  EXPECT_EQ(Origin(kFirstReworded), "来自参考二");
  EXPECT_EQ(Origin(kSecondReworded), "来自参考一");
  // A notice takes no part, as an empty box.
  view_.Type(3, services::SogouFailureText());
  EXPECT_EQ(view_.Box(kBestOf), std::string(kFirst) + kSecondReworded);

  // The user's own edit of 参考五 stays, without origins, until the next composition.
  view_.Type(kBestOf, "我自己改写的句子。");
  EXPECT_EQ(view_.Text(ShareName(kBestOf)), "重合 0%");
  EXPECT_EQ(testing::U8(presenter.BestOfOriginAt(0)), "");
  view_.Type(1, std::string(kFirst) + kSecond);  // an edit of the source composes again
  EXPECT_EQ(view_.Box(kBestOf), std::string(kFirst) + kSecondReworded);
  EXPECT_EQ(Origin(kFirst), "来自参考一");

  // An empty source composes nothing.
  view_.Type(1, "");
  EXPECT_EQ(view_.Box(kBestOf), "");
}

// A long 参考五 replaced on every key in the source would lay the box out anew each time: a
// composition that comes out as the box reads leaves the text alone, and its share still
// follows the source.
TEST_F(BestOfSentencesFlowTest, ACompositionThatComesOutTheSameLeavesTheBoxAlone) {
  Open();
  view_.Type(1, kSource);
  view_.Type(2, std::string(kFirstReworded) + kSecond);
  view_.Type(3, std::string(kFirst) + kSecondReworded);
  const std::string best = std::string(kFirstReworded) + kSecondReworded;
  ASSERT_EQ(view_.Box(kBestOf), best);
  const int sets = view_.textsSet[kBestOf];
  // 参考四 edited into a version that wins nowhere: the same composition.
  view_.Type(4, kSource);
  EXPECT_EQ(view_.textsSet[kBestOf], sets);
  // The source changes, the choice does not: the share is measured anew all the same.
  EXPECT_EQ(view_.Text(ShareName(kBestOf)), "重合 0%");
  view_.Type(1, std::string(kFirst) + "结果表明温度是主要因素、气温起决定作用。");
  EXPECT_EQ(view_.Box(kBestOf), best);
  EXPECT_EQ(view_.textsSet[kBestOf], sets);
  EXPECT_NE(view_.Text(ShareName(kBestOf)), "重合 0%");
  EXPECT_EQ(Origin(kFirstReworded), "来自参考一");
}

TEST_F(BestOfSentencesFlowTest, CopiesWithItsOwnButton) {
  MainPresenter& presenter = Open();
  view_.Type(kBestOf, "参考五的内容");
  presenter.CopyClicked(kBestOf);
  EXPECT_EQ(view_.clipboard, U16("参考五的内容"));
  EXPECT_EQ(view_.Text("按钮7"), kCopiedCaption);
  EXPECT_EQ(view_.timers.at(kBestOf), kCopiedShownFor);
  EXPECT_EQ(view_.Text("按钮6"), "");  // 参数设置 keeps its text
  presenter.TimerElapsed(kBestOf);
  EXPECT_EQ(view_.Text("按钮7"), "复制");
}

TEST_F(BestOfSentencesFlowTest, BestOfSentencesZeroSwitchesItOff) {
  folder_.Append("BestOfSentences=0\r\n");  // still in [Options]
  MainPresenter& presenter = Open();
  EXPECT_TRUE(view_.fifthResultHidden);
  EXPECT_FALSE(presenter.ShowsBestOfSentences());
  RunJob(kSource);
  EXPECT_EQ(view_.Box(2), std::string(kFirstReworded) + kSecond);
  EXPECT_EQ(view_.Box(kBestOf), "");
  view_.Type(3, kFirstReworded);
  EXPECT_EQ(view_.Box(kBestOf), "");
}

}  // namespace
}  // namespace sorvel::app

// The chapter's buttons in any build: 打开文档… opens the dialog where the build reads
// documents and says that it does not otherwise; 保存文档 and 关闭文档 without a document.

#include <gtest/gtest.h>

#include "app/chapter_document.h"
#include "app/chapter_texts.h"
#include "app/main_presenter.h"
#include "fake_views.h"

namespace sorvel::app {
namespace {

using testing::FakeMainView;
using testing::U16;

// The fixture's members are built in declaration order, so view_ already exists when presenter_ is
// constructed with it, and each test starts with the presenter started and box 1 holding a typed
// passage.
class ChapterButtonsTest : public ::testing::Test {
 protected:
  ChapterButtonsTest() {
    view_.presenter = &presenter_;
    presenter_.Start();
    view_.Type(1, "一段正文。");
  }

  testing::ProgramFolder folder_;
  FakeMainView view_;
  MainPresenter presenter_{view_, testing::InstantPacerClock()};
};

TEST_F(ChapterButtonsTest, OpenDocumentOpensTheDialogOrSaysDocumentsAreNotRead) {
  view_.chosenDocument.reset();  // the dialog is cancelled
  presenter_.ButtonClicked("按钮9");
  // The test passes in either build: with documents read, the cancelled dialog shows no message;
  // without, exactly one notice says documents are not read.
  if (ChapterDocument::Available()) {
    EXPECT_TRUE(view_.messages.empty());
  } else {
    ASSERT_EQ(view_.messages.size(), 1u);
    EXPECT_EQ(view_.messages[0], U16(kDocumentsAbsentNotice));
  }
  // Either way nothing is opened, so box 1 keeps its passage and stays editable.
  EXPECT_FALSE(presenter_.HasDocument());
  EXPECT_EQ(view_.Box(1), "一段正文。");
  EXPECT_FALSE(view_.sourceReadOnly);
}

TEST_F(ChapterButtonsTest, SaveAndCloseWithoutADocumentChangeNothing) {
  // 按钮11 is 保存文档: with no document open it only sets the source notice.
  presenter_.ButtonClicked("按钮11");
  EXPECT_EQ(view_.sourceNotice, U16(kNoDocumentNotice));
  // 按钮10 is 关闭文档: with no document it leaves the passage, the edit state and the bare caption as
  // they were.
  presenter_.ButtonClicked("按钮10");
  EXPECT_EQ(view_.Box(1), "一段正文。");
  EXPECT_FALSE(view_.sourceReadOnly);
  EXPECT_EQ(view_.caption, U16("Sorvel"));
}

TEST(ChapterTexts, TheProgressLineAndDurations) {
  // 80 seconds is traced as 1 minute 20 seconds.
  EXPECT_EQ(ChapterProgressText(3, 40, std::chrono::seconds(80)),
            "已完成 3/40 段，约剩 1 分 20 秒");
  // Without an estimate, or with zero seconds left, the line stops after the count.
  EXPECT_EQ(ChapterProgressText(0, 40, std::nullopt), "已完成 0/40 段");
  EXPECT_EQ(ChapterProgressText(40, 40, std::chrono::seconds(0)), "已完成 40/40 段");
  EXPECT_EQ(DurationText(std::chrono::seconds(45)), "45 秒");
  // 3725 seconds is 1 hour 2 minutes 5 seconds, and the seconds are dropped once hours show.
  EXPECT_EQ(DurationText(std::chrono::seconds(3725)), "1 小时 2 分");
}

TEST(ChapterTexts, TheQuestionSaysWhatPassesTheFreeAmount) {
  jobs::ChapterCost cost;
  cost.paragraphs = 40;
  cost.characters = 20000;
  cost.baiduCharacters = 140000;
  cost.secondCharacters = 140000;
  cost.baiduRequests = 160;
  cost.baiduTime = std::chrono::seconds(160);
  // With 45000 in the context, the guarded question reports 5000 characters left.
  ChapterCostContext context{"论文.docx", {}, services::SecondService::kSogou, 45000};
  const std::string guarded = ChapterCostQuestion(cost, context);
  EXPECT_NE(guarded.find("免费额度还剩 5000 字"), std::string::npos) << guarded;
  EXPECT_NE(guarded.find("会超出额度的百度翻译请求不会发送"), std::string::npos) << guarded;
  // 160 seconds of Baidu time reads as 2 minutes 40 seconds.
  EXPECT_NE(guarded.find("约需 2 分 40 秒"), std::string::npos) << guarded;
  // Allowing use beyond the free amount swaps the guard sentence for the billing one, and kTencent
  // names the second service with its 140000 characters.
  context.account.beyondFree = true;
  context.second = services::SecondService::kTencent;
  const std::string billed = ChapterCostQuestion(cost, context);
  EXPECT_NE(billed.find("超出部分将按百度标准计费"), std::string::npos) << billed;
  EXPECT_NE(billed.find("腾讯云机器翻译约 140000 字"), std::string::npos) << billed;
}

}  // namespace
}  // namespace sorvel::app

// A plain text chapter through the main window against the fake services, in both builds: the
// reworded copy beside the original in the original's encoding, and a path that cannot be read
// saying why with nothing sent.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/chapter_document.h"
#include "app/main_presenter.h"
#include "documents/document_error.h"
#include "fake_views.h"
#include "support/fake_baidu_service.h"
#include "support/fake_sogou_service.h"
#include "text/encoding.h"

namespace sorvel::app {
namespace {

using sorvel::testing::FakeBaiduService;
using sorvel::testing::FakeSogouService;
using testing::FakeMainView;
using testing::U8;

// Back into Chinese every "的" becomes "之".
std::string Reword(std::string_view, std::string_view to, std::string_view line) {
  std::string out(line);
  if (to == "en")
    return out;
  for (std::size_t at = out.find("的"); at != std::string::npos; at = out.find("的", at))
    out.replace(at, std::string_view("的").size(), "之");
  return out;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ChapterTextFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ChapterDocument::Available())
      GTEST_SKIP() << "this build reads no documents";
    ASSERT_TRUE(config::SaveConfig("", FakeBaiduService::kAppId, FakeBaiduService::kAppKey));
    folder_.Append("[Endpoints]\r\nBaidu=" + baidu_.Url() + "\r\nSogou=" + sogou_.Url() + "\r\n");
    baidu_.SetTranslation(Reword);
    sogou_.SetTranslation(Reword);
    presenter_ = std::make_unique<MainPresenter>(view_, testing::InstantPacerClock());
    view_.presenter = presenter_.get();
    presenter_->Start();
  }
  void TearDown() override {
    if (presenter_)
      presenter_->ShutDown();
  }

  FakeBaiduService baidu_;
  FakeSogouService sogou_;
  testing::ProgramFolder folder_;
  FakeMainView view_;
  std::unique_ptr<MainPresenter> presenter_;
};

TEST_F(ChapterTextFlowTest, TheCopyIsWrittenBesideTheOriginalInItsEncoding) {
  // GB18030, as a Chinese Windows editor saves it; a name in Chinese.
  const std::filesystem::path original = folder_.Path() / std::filesystem::path(u8"笔记.txt");
  const std::string utf8 = "第一章\r\n\r\n我们的方法是有效的。\r\n结果表明它的速度更快。\r\n";
  {
    std::ofstream out(original, std::ios::binary);
    out << text::Utf8ToGb18030(utf8).value();
  }
  presenter_->OpenDocument(original);
  ASSERT_TRUE(presenter_->HasDocument()) << (view_.messages.empty() ? "" : U8(view_.messages[0]));
  presenter_->ModifyClicked();
  ASSERT_EQ(view_.questions.size(), 1u);
  ASSERT_TRUE(view_.PumpUntil([&] { return presenter_->JobSettled(); }));
  const std::filesystem::path copy = folder_.Path() / std::filesystem::path(u8"笔记_改写.txt");
  ASSERT_TRUE(std::filesystem::exists(copy)) << U8(view_.sourceNotice.value_or(u""));
  EXPECT_EQ(text::Gb18030ToUtf8(ReadAll(copy)),
            "第一章\r\n\r\n我们之方法是有效之。\r\n结果表明它之速度更快。\r\n");
  EXPECT_EQ(ReadAll(original), text::Utf8ToGb18030(utf8).value());  // never written

  // Again, where the store keeps the answers: nothing is sent, the lines that say so stay
  // beside the boxes, and the same copy is written under the next number.
  if (!presenter_->HistoryKept() || presenter_->Store() == nullptr)
    return;
  const std::size_t sent = baidu_.RequestCount() + sogou_.RequestCount();
  presenter_->ModifyClicked();
  ASSERT_TRUE(view_.PumpUntil([&] { return presenter_->JobSettled(); }));
  EXPECT_EQ(baidu_.RequestCount() + sogou_.RequestCount(), sent);
  const std::filesystem::path again = folder_.Path() / std::filesystem::path(u8"笔记_改写(2).txt");
  ASSERT_TRUE(std::filesystem::exists(again)) << U8(view_.sourceNotice.value_or(u""));
  EXPECT_EQ(ReadAll(again), ReadAll(copy));
}

TEST_F(ChapterTextFlowTest, APathThatCannotBeReadSaysWhyAndSendsNothing) {
  view_.Type(1, "原来的段落。");
  presenter_->OpenDocument(folder_.Path() / "没有这个文件.docx");
  EXPECT_FALSE(presenter_->HasDocument());
  ASSERT_EQ(view_.messages.size(), 1u);
  EXPECT_EQ(U8(view_.messages[0]),
            documents::DocumentErrorMessage(documents::DocumentError::kUnreadable));
  EXPECT_EQ(view_.Box(1), "原来的段落。");
  presenter_->ModifyClicked();
  ASSERT_TRUE(view_.PumpUntil([&] { return presenter_->JobSettled(); }));
  EXPECT_TRUE(view_.questions.empty());  // a passage is not asked about
}

}  // namespace
}  // namespace sorvel::app

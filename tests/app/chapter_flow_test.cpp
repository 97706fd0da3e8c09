// The main window's chapter against the fake services and documents made in the test run by
// python-docx and LibreOffice: opening (and every bad input saying why, sending nothing), the
// cost question, the progress, the reworded copy beside the original, 保存文档 and 关闭文档.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/box_text.h"
#include "app/chapter_document.h"
#include "app/chapter_texts.h"
#include "app/main_presenter.h"
#include "app/window_texts.h"
#include "document_test_support.h"
#include "documents/document_error.h"
#include "fake_views.h"
#include "support/fake_baidu_service.h"
#include "support/fake_sogou_service.h"

namespace sorvel::app {
namespace {

using documents::DocumentError;
using documents::DocumentErrorMessage;
using documents::testing::DocxParagraphs;
using documents::testing::MadeDocument;
using documents::testing::TestFolder;
using sorvel::testing::FakeBaiduService;
using sorvel::testing::FakeSogouService;
using testing::FakeMainView;
using testing::U16;
using testing::U8;

// Into English a line stays as it is; back into Chinese every "的" becomes "之", so a paragraph
// with one comes back changed and every kept item comes back in its place.
std::string Reword(std::string_view, std::string_view to, std::string_view line) {
  std::string out(line);
  if (to == "en")
    return out;
  for (std::size_t at = out.find("的"); at != std::string::npos; at = out.find("的", at))
    out.replace(at, std::string_view("的").size(), "之");
  return out;
}

std::string Reworded(std::string text) {
  return Reword("en", "zh", text);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos)
      return lines;
    start = end + 2;
  }
}

class ChapterFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config::SaveConfig("论文", FakeBaiduService::kAppId, FakeBaiduService::kAppKey));
    folder_.Append("[Endpoints]\r\nBaidu=" + baidu_.Url() + "\r\nSogou=" + sogou_.Url() + "\r\n");
    baidu_.SetTranslation(Reword);
    sogou_.SetTranslation(Reword);
    presenter_ = std::make_unique<MainPresenter>(view_, testing::InstantPacerClock());
    view_.presenter = presenter_.get();
    presenter_->Start();
  }
  void TearDown() override { presenter_->ShutDown(); }

  // 修改, answered as the view is told, and the job to its end.
  void Modify() {
    presenter_->ModifyClicked();
    ASSERT_TRUE(view_.PumpUntil([&] { return presenter_->JobSettled(); }));
  }
  std::size_t Requests() const { return baidu_.RequestCount() + sogou_.RequestCount(); }

  FakeBaiduService baidu_;
  FakeSogouService sogou_;
  testing::ProgramFolder folder_;
  FakeMainView view_;
  std::unique_ptr<MainPresenter> presenter_;
  TestFolder documents_;
};

TEST_F(ChapterFlowTest, AWordChapterIsAskedForRewordedAndWrittenBesideTheOriginal) {
  const auto original = documents_.CopyIn(MadeDocument("python.docx"), "论文第一章.docx");
  view_.Type(1, "用户之前输入的段落。");
  view_.chosenDocument = original.u16string();
  presenter_->ButtonClicked("按钮9");  // 打开文档…
  ASSERT_TRUE(presenter_->HasDocument());
  EXPECT_EQ(U8(view_.caption), "论文第一章.docx - Sorvel——论文");
  EXPECT_TRUE(view_.sourceReadOnly);
  const std::vector<std::string> paragraphs = Lines(CoreText(view_.boxes[1]));
  ASSERT_EQ(paragraphs.size(), 5u);
  EXPECT_EQ(paragraphs[3], "第二段正文没有任何特殊格式。");
  // The paragraph with a tracked change is named once.
  EXPECT_EQ(view_.sourceNotice, U16("1 段含修订，未改写"));
  EXPECT_EQ(view_.progress, std::make_pair(0, 5));

  Modify();
  ASSERT_EQ(view_.questions.size(), 1u);
  const std::string& question = view_.questions[0];
  for (const char* part : {"《论文第一章.docx》", "共 5 段", "百度翻译约", "搜狗翻译约",
                           "免费额度还剩 50000 字", "标准版", "是否开始？"})
    EXPECT_NE(question.find(part), std::string::npos) << part << "\n" << question;

  // 参考五 has the chapter reworded, one paragraph a line; the copy went beside the original.
  std::vector<std::string> expected;
  for (const std::string& paragraph : paragraphs)
    expected.push_back(Reworded(paragraph));
  EXPECT_EQ(Lines(CoreText(view_.boxes[6])), expected);
  EXPECT_EQ(view_.progress, std::make_pair(5, 5));
  EXPECT_EQ(view_.Text("进度标签"), "已完成 5/5 段");
  const auto copy = documents_.Path() / "论文第一章_改写.docx";
  ASSERT_TRUE(std::filesystem::exists(copy));
  EXPECT_EQ(view_.sourceNotice, U16(ChapterWrittenNotice(copy.string(), 0)));
  // Rejecting every change gives the original; accepting them gives 参考五 where it differs
  // (the paragraphs it left as they were still show their picture and field as Word does).
  EXPECT_EQ(DocxParagraphs(copy, "reject"), DocxParagraphs(original, "reject"));
  const std::vector<std::string> accepted = DocxParagraphs(copy, "accept");
  int changed = 0;
  for (std::size_t k = 0; k < expected.size(); ++k) {
    if (expected[k] == paragraphs[k])
      continue;
    ++changed;
    EXPECT_NE(std::find(accepted.begin(), accepted.end(), expected[k]), accepted.end())
        << expected[k];
  }
  EXPECT_EQ(changed, 2);

  // 保存文档 after an edit of 参考五 with the same lines writes a numbered copy; with a line
  // less it says why and writes nothing.
  expected[3] = "第二段正文已由用户亲手改写。";
  std::string edited;
  for (const std::string& line : expected)
    edited += (edited.empty() ? "" : "\r\n") + line;
  view_.Type(6, edited);
  presenter_->ButtonClicked("按钮11");
  const auto second = documents_.Path() / "论文第一章_改写(2).docx";
  ASSERT_TRUE(std::filesystem::exists(second));
  const std::vector<std::string> acceptedAgain = DocxParagraphs(second, "accept");
  EXPECT_NE(std::find(acceptedAgain.begin(), acceptedAgain.end(), expected[3]),
            acceptedAgain.end());
  view_.Type(6, edited.substr(0, edited.rfind("\r\n")));
  presenter_->ButtonClicked("按钮11");
  EXPECT_EQ(view_.sourceNotice, U16(ChapterLinesNotice(4, 5)));
  EXPECT_EQ(documents_.Names().size(), 3u);

  // 关闭文档: the passage as it was, editable, the caption without the file.
  presenter_->ButtonClicked("按钮10");
  EXPECT_FALSE(presenter_->HasDocument());
  EXPECT_EQ(view_.Box(1), "用户之前输入的段落。");
  EXPECT_FALSE(view_.sourceReadOnly);
  EXPECT_EQ(U8(view_.caption), "Sorvel——论文");
  EXPECT_EQ(view_.progress, std::make_pair(0, 0));
  EXPECT_EQ(view_.Box(6), "");
}

TEST_F(ChapterFlowTest, ACancelledQuestionSendsNothing) {
  const auto original = documents_.CopyIn(MadeDocument("chapter.docx"), "chapter.docx");
  presenter_->OpenDocument(original);
  ASSERT_TRUE(presenter_->HasDocument());
  view_.startAnswer = false;
  presenter_->ModifyClicked();
  EXPECT_EQ(view_.questions.size(), 1u);
  EXPECT_TRUE(presenter_->JobSettled());
  EXPECT_EQ(Requests(), 0u);
  EXPECT_EQ(view_.Box(2), "");
  EXPECT_EQ(documents_.Names().size(), 1u);
}

TEST_F(ChapterFlowTest, ABadInputSaysWhyAndChangesNothing) {
  view_.Type(1, "原来的段落。");
  const struct {
    const char* name;
    std::filesystem::path path;
    DocumentError error;
  } cases[] = {
      {"not a zip", documents_.CopyIn(MadeDocument("not_zip.docx"), "not_zip.docx"),
       DocumentError::kNotZip},
      {"an old .doc", documents_.CopyIn(MadeDocument("chapter.doc"), "chapter.doc"),
       DocumentError::kOldBinaryDoc},
      {"password", documents_.CopyIn(MadeDocument("encrypted.docx"), "encrypted.docx"),
       DocumentError::kPasswordProtected},
      {"a zip bomb", documents_.CopyIn(MadeDocument("bomb.docx"), "bomb.docx"),
       DocumentError::kZipBomb},
      {"missing", documents_.Path() / "没有这个文件.docx", DocumentError::kUnreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view_.messages.clear();
    presenter_->OpenDocument(c.path);
    EXPECT_FALSE(presenter_->HasDocument());
    ASSERT_EQ(view_.messages.size(), 1u);
    EXPECT_EQ(U8(view_.messages[0]), DocumentErrorMessage(c.error));
    EXPECT_EQ(view_.Box(1), "原来的段落。");
    EXPECT_FALSE(view_.sourceReadOnly);
  }
  EXPECT_EQ(Requests(), 0u);
  EXPECT_EQ(documents_.Names().size(), 4u);  // nothing written
}

TEST_F(ChapterFlowTest, ATextFileComesBackAsATextFileInItsEncoding) {
  const auto original = documents_.Path() / "笔记.txt";
  {
    std::ofstream out(original, std::ios::binary);
    out << "第一章\r\n\r\n我们的方法是有效的。\r\n结果表明它的速度更快。\r\n";
  }
  presenter_->OpenDocument(original);
  ASSERT_TRUE(presenter_->HasDocument());
  Modify();
  const auto copy = documents_.Path() / "笔记_改写.txt";
  ASSERT_TRUE(std::filesystem::exists(copy)) << U8(view_.sourceNotice.value_or(u""));
  const std::string written = documents::testing::ReadBytes(copy);
  EXPECT_NE(written.find("我们之方法是有效之。\r\n结果表明它之速度更快。"), std::string::npos)
      << written;
}

}  // namespace
}  // namespace sorvel::app

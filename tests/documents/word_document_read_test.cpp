// Which paragraphs of a real Word document are reworded, and the kept items inside them.

#include <gtest/gtest.h>

#include "documents/document_test_support.h"
#include "documents/word_document.h"

namespace sorvel::documents {
namespace {

struct Expected {
  std::string text;
  std::vector<std::string> kept;
};

std::vector<std::string> KeptTexts(const DocumentParagraph& paragraph) {
  std::vector<std::string> kept;
  for (const text::KeptSpan& span : paragraph.kept) {
    kept.push_back(paragraph.text.substr(span.begin, span.end - span.begin));
  }
  return kept;
}

void ExpectParagraphs(const WordDocument& document, const std::vector<Expected>& expected) {
  ASSERT_EQ(document.Paragraphs().size(), expected.size());
  for (std::size_t index = 0; index < expected.size(); ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(document.Paragraphs()[index].text, expected[index].text);
    EXPECT_EQ(KeptTexts(document.Paragraphs()[index]), expected[index].kept);
  }
}

TEST(WordDocumentRead, LibreOfficeChapterLeavesHeadingsTablesAndReferencesAlone) {
  DocumentError error{};
  auto document = WordDocument::Read(testing::MadeDocument("chapter.docx"), error);
  ASSERT_NE(document, nullptr) << DocumentErrorMessage(error);
  // The superscript citation mark and the bold term travel as kept items, the footnote
  // reference as its label; the table cells and the list after 参考文献 are not reworded, the
  // paragraph after the next heading of the same level is.
  ExpectParagraphs(*document, {{"深度学习近年来发展迅速[1]，已经在图像识别领域取得了显著成果。",
                                {"[1]", "显著成果"}},
                               {"本文研究的问题具有重要意义[注1]，值得深入探讨。", {"[注1]"}},
                               {"实验结果表明该方法优于传统方法。", {}},
                               {"感谢导师的悉心指导。", {}}});
  EXPECT_EQ(document->RevisedParagraphs(), 0u);
}

TEST(WordDocumentRead, PythonDocxChapterKeepsFieldsFormulasAndPictures) {
  DocumentError error{};
  auto document = WordDocument::Read(testing::MadeDocument("python.docx"), error);
  ASSERT_NE(document, nullptr) << DocumentErrorMessage(error);
  // Left alone: the heading, the table of contents, the paragraph with a tracked change, the
  // caption, the table, everything under References down to the next level-1 heading (its
  // level-2 heading included).
  ExpectParagraphs(*document,
                   {{"大语言模型LLM在自然语言处理中表现突出(王五, 2021)，并且应用非常广泛。",
                     {"LLM", "(王五, 2021)"}},
                    {"质能方程E=mc2揭示了质量与能量的关系。", {"E=mc2"}},
                    {"模型结构如图所示[图]，由编码器和解码器组成。", {"[图]"}},
                    {"第二段正文没有任何特殊格式。", {}},
                    {"本文的结论如下。", {}}});
  EXPECT_EQ(document->RevisedParagraphs(), 1u);
  EXPECT_EQ(RevisedParagraphsNotice(document->RevisedParagraphs()), "1 段含修订，未改写");
}

}  // namespace
}  // namespace sorvel::documents

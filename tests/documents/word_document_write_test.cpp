// The reworded copy of a real Word document: tracked changes that give the old text when
// rejected and the new one when accepted, the kept items untouched, every other part byte for
// byte, and LibreOffice opening it again.

#include <gtest/gtest.h>

#include <algorithm>

#include "documents/document_test_support.h"
#include "documents/word_document.h"

namespace sorvel::documents {
namespace {

using testing::DocxChanges;
using testing::DocxParagraphs;
using testing::DocxParts;
using testing::TestFolder;

const auto kWhen = std::chrono::sys_days(std::chrono::year(2026) / 3 / 14) + std::chrono::hours(9);

ParagraphRewrite Rewrite(const DocumentParagraph& paragraph, const std::string& text,
                         std::optional<double> share = std::nullopt) {
  const auto spans = LocateKeptItems(text, paragraph);
  EXPECT_TRUE(spans.has_value()) << text;
  return {text, spans.value_or(std::vector<text::KeptSpan>{}), share};
}

std::unique_ptr<WordDocument> Open(const std::filesystem::path& path) {
  DocumentError error{};
  auto document = WordDocument::Read(path, error);
  EXPECT_NE(document, nullptr) << DocumentErrorMessage(error);
  return document;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

// The parts of `copy` that are not those of `original` byte for byte, and the parts `copy`
// gained.
std::vector<std::string> ChangedParts(const std::filesystem::path& original,
                                      const std::filesystem::path& copy) {
  const auto before = DocxParts(original);
  const auto after = DocxParts(copy);
  std::vector<std::string> changed;
  for (const auto& [name, hash] : after) {
    const auto found = before.find(name);
    if (found == before.end() || found->second != hash)
      changed.push_back(name);
  }
  for (const auto& [name, hash] : before) {
    if (!after.contains(name))
      changed.push_back("lost " + name);
  }
  return changed;
}

TEST(WordDocumentWrite, LibreOfficeChapterAsTrackedChanges) {
  TestFolder folder;
  const auto original = folder.CopyIn(testing::MadeDocument("chapter.docx"), "chapter.docx");
  const std::string originalBytes = testing::ReadBytes(original);
  auto document = Open(original);
  ASSERT_NE(document, nullptr);
  const auto& paragraphs = document->Paragraphs();
  ASSERT_EQ(paragraphs.size(), 4u);
  const std::vector<ParagraphRewrite> rewrites = {
      Rewrite(paragraphs[0], "深度学习最近几年进展很快[1]，在图像识别方面已经获得了显著成果。",
              0.5),
      Rewrite(paragraphs[1], "本文所研究的问题意义重大[注1]，值得进一步探讨。", 0.1),
      Rewrite(paragraphs[2], paragraphs[2].text, 1.0),
      Rewrite(paragraphs[3], "衷心感谢导师的细心指导。"),
  };

  const WrittenDocument written = WriteWordDocument(*document, rewrites, kWhen);
  ASSERT_FALSE(written.error.has_value()) << DocumentErrorMessage(*written.error);
  EXPECT_EQ(written.path, folder.Path() / "chapter_改写.docx");
  EXPECT_EQ(written.leftAsTheyWere, 0u);
  EXPECT_EQ(testing::ReadBytes(original), originalBytes);

  // Rejecting every change gives the original; accepting them the new text, the footnote
  // reference once in its place.
  const auto before = DocxParagraphs(original, "accept");
  EXPECT_EQ(DocxParagraphs(written.path, "reject"), before);
  std::vector<std::string> expected = before;
  std::replace(expected.begin(), expected.end(), before[1], rewrites[0].text);
  std::replace(expected.begin(), expected.end(), before[2],
               Replaced(rewrites[1].text, "[注1]", "{fn}"));
  std::replace(expected.begin(), expected.end(), before.back(), rewrites[3].text);
  EXPECT_EQ(DocxParagraphs(written.path, "accept"), expected);

  // Only the body and, for the one comment, the lists of parts change; the comments part is
  // new.
  EXPECT_EQ(ChangedParts(original, written.path),
            (std::vector<std::string>{"[Content_Types].xml", "word/_rels/document.xml.rels",
                                      "word/comments.xml", "word/document.xml"}));
  const auto changes = DocxChanges(written.path);
  EXPECT_EQ(std::count(changes.begin(), changes.end(), "comment Sorvel 改写后仍与原文重合 50%"), 1);
  EXPECT_EQ(std::count_if(changes.begin(), changes.end(),
                          [](const std::string& line) { return line.starts_with("comment"); }),
            1);
  EXPECT_TRUE(std::all_of(changes.begin(), changes.end(), [](const std::string& line) {
    return line.ends_with("Sorvel") || line.starts_with("comment Sorvel");
  }));

  // LibreOffice opens the copy and shows the changes: the old text and the new one.
  const std::string shown = testing::LibreOfficeText(written.path);
  EXPECT_NE(shown.find("感谢导师的悉心指导。衷心感谢导师的细心指导。"), std::string::npos) << shown;
  // And prints it so: the page keeps the struck-out text beside the new one.
  const std::string printed = testing::LibreOfficePdfText(written.path);
  EXPECT_NE(printed.find("感谢导师的悉心指导。衷心感谢导师的细心指导。"), std::string::npos)
      << printed;

  // A second copy takes the next free name; the first stays.
  const WrittenDocument again = WriteWordDocument(*document, rewrites, kWhen);
  ASSERT_FALSE(again.error.has_value());
  EXPECT_EQ(again.path, folder.Path() / "chapter_改写(2).docx");
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"chapter.docx", "chapter_改写(2).docx",
                                                      "chapter_改写.docx"}));
}

TEST(WordDocumentWrite, PythonDocxChapterKeepsFieldsFormulasPicturesAndOtherParts) {
  TestFolder folder;
  const auto original = folder.CopyIn(testing::MadeDocument("python.docx"), "论文.docx");
  auto document = Open(original);
  ASSERT_NE(document, nullptr);
  const auto& paragraphs = document->Paragraphs();
  ASSERT_EQ(paragraphs.size(), 5u);
  const std::vector<ParagraphRewrite> rewrites = {
      Rewrite(paragraphs[0], "在自然语言处理中，大语言模型LLM表现出色(王五, 2021)，应用也很广。"),
      Rewrite(paragraphs[1], "质能方程E=mc2说明了质量和能量之间的关系。"),
      Rewrite(paragraphs[2], "如图所示[图]，模型包括编码器和解码器。"),
      Rewrite(paragraphs[3], "第二段正文不带任何特别的格式。"),
      Rewrite(paragraphs[4], "本文得出如下结论。"),
  };
  const WrittenDocument written = WriteWordDocument(*document, rewrites, kWhen);
  ASSERT_FALSE(written.error.has_value());
  EXPECT_EQ(written.path, folder.Path() / "论文_改写.docx");

  // Rejecting every change gives what rejecting them gives in the original, whose one
  // paragraph with someone else's change counts too.
  EXPECT_EQ(DocxParagraphs(written.path, "reject"), DocxParagraphs(original, "reject"));
  const auto before = DocxParagraphs(original, "accept");
  const auto after = DocxParagraphs(written.path, "accept");
  ASSERT_EQ(after.size(), before.size());
  for (const std::string& expected :
       {std::string("在自然语言处理中，大语言模型LLM表现出色{field}(王五, 2021)，应用也很广。"),
        std::string("质能方程E=mc2说明了质量和能量之间的关系。"),
        std::string("如图所示{img}，模型包括编码器和解码器。"), rewrites[4].text}) {
    EXPECT_EQ(std::count(after.begin(), after.end(), expected), 1) << expected;
  }
  // The paragraph with someone else's change, the caption, the table and the references are
  // as they were.
  for (const char* untouched : {"这一段已经有人修改过，并加了内容", "图 1 模型结构示意图",
                                "样本数量很多", "附录里的中文段落仍属于参考文献部分。"}) {
    EXPECT_EQ(std::count(after.begin(), after.end(), untouched), 1) << untouched;
  }
  // No comment asked for: the lists of parts, the header, the picture, numbering and custom
  // XML stay byte for byte.
  EXPECT_EQ(ChangedParts(original, written.path), (std::vector<std::string>{"word/document.xml"}));
}

TEST(WordDocumentWrite, NewTextThatLostAKeptItemLeavesItsParagraphAlone) {
  TestFolder folder;
  const auto original = folder.CopyIn(testing::MadeDocument("chapter.docx"), "chapter.docx");
  auto document = Open(original);
  ASSERT_NE(document, nullptr);
  std::vector<ParagraphRewrite> rewrites(document->Paragraphs().size());
  for (std::size_t index = 0; index < rewrites.size(); ++index) {
    rewrites[index] = {document->Paragraphs()[index].text, document->Paragraphs()[index].kept,
                       std::nullopt};
  }
  // The footnote reference is gone from the new text, or marked where another text stands.
  rewrites[1] = {"本文研究的问题很重要，值得深入探讨。", {}, std::nullopt};
  rewrites[0].text = "深度学习发展迅速[2]，已经在图像识别领域取得了显著成果。";
  const WrittenDocument written = WriteWordDocument(*document, rewrites, kWhen);
  ASSERT_FALSE(written.error.has_value());
  EXPECT_EQ(written.leftAsTheyWere, 2u);
  EXPECT_EQ(DocxParagraphs(written.path, "accept"), DocxParagraphs(original, "accept"));
  EXPECT_TRUE(DocxChanges(written.path).empty());
}

}  // namespace
}  // namespace sorvel::documents

// Paragraphs and sentences of a text: where sentences end, what stays with them, and what
// a paragraph is.

#include "text/sentence_split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/encoding.h"

namespace sorvel::text {
namespace {

std::vector<std::string> Pieces(std::u16string_view text, const std::vector<TextSpan>& spans) {
  std::vector<std::string> out;
  for (const TextSpan& span : spans)
    out.push_back(Utf16ToUtf8(text.substr(span.start, span.end - span.start)));
  return out;
}

struct SentenceCase {
  const char* what;
  const char* text;
  std::vector<std::string> sentences;
};

TEST(SentenceSplitTest, SentencesEndAfterTheirEndsAndClosingMarks) {
  const SentenceCase cases[] = {
      {"every Chinese end", "甲。乙！丙？丁；戊…", {"甲。", "乙！", "丙？", "丁；", "戊…"}},
      {"a run of ends is one end", "真的吗？！是的……好。", {"真的吗？！", "是的……", "好。"}},
      {"closing quotes and brackets stay with the sentence",
       "他说：“好。”然后走了（见图1。）结束",
       {"他说：“好。”", "然后走了（见图1。）", "结束"}},
      {"ASCII ends and the space after them",
       "It works. Really!  Yes? a;",
       {"It works. ", "Really!  ", "Yes? ", "a;"}},
      {"an ASCII end before a letter or digit ends nothing",
       "价格是3.14元，版本v2.0发布。",
       {"价格是3.14元，版本v2.0发布。"}},
      {"an ASCII end before Chinese ends the sentence", "发表于2020.随后", {"发表于2020.", "随后"}},
      {"the rest after the last end is a sentence",
       "第一句。第二句没有结尾",
       {"第一句。", "第二句没有结尾"}},
      {"leading and trailing white space are no part of it", "\u3000\u3000开头。 ", {"开头。"}},
      {"white space only", " \u3000 ", {}},
      {"abbreviations end nothing",
       "Smith et al. 提出，e.g. 召回率，i.e. 查全率，cf. 文献，见Fig. 3、Eq. (2)、Tab. 1、No. 5、"
       "A vs. B、pp. 3–5、Vol. 2。下一句",
       {"Smith et al. 提出，e.g. 召回率，i.e. 查全率，cf. 文献，见Fig. 3、Eq. (2)、Tab. 1、No. 5、"
        "A vs. B、pp. 3–5、Vol. 2。",
        "下一句"}},
      {"an abbreviation's case does not matter, a word that only ends like one does",
       "见FIG. 2。A total. 然后",
       {"见FIG. 2。", "A total. ", "然后"}},
      {"initials before a name end nothing; a capital at a sentence's end does",
       "Z. Wang 与J. R. Smith 给出了v2.1.3版。维生素C. 下一句",
       {"Z. Wang 与J. R. Smith 给出了v2.1.3版。", "维生素C. ", "下一句"}},
      {"a decimal and a version number end nothing",
       "提高了3.5%。v2.0. 发布",
       {"提高了3.5%。", "v2.0. ", "发布"}},
  };
  for (const SentenceCase& c : cases) {
    const std::u16string text = Utf8ToUtf16(c.text);
    EXPECT_EQ(Pieces(text, SplitSentences(text)), c.sentences) << c.what;
  }
}

TEST(SentenceSplitTest, NoSentenceEndsInsideAKeptItem) {
  const std::u16string text = u"已被证实(Smith et al., 2020)。术语A。B之后。";
  // The citation, and a term that holds an end of its own and one at its last character.
  const TextSpan kept[] = {{4, 24}, {27, 30}};
  ASSERT_EQ(text.substr(4, 20), u"(Smith et al., 2020)");
  ASSERT_EQ(text.substr(27, 3), u"A。B");
  EXPECT_EQ(Pieces(text, SplitSentences(text, kept)),
            (std::vector<std::string>{"已被证实(Smith et al., 2020)。", "术语A。B之后。"}));
  // In a text of paragraphs the items' offsets are the whole text's.
  const std::u16string two = u"第一段。\n" + text;
  const TextSpan moved[] = {{9, 29}, {32, 35}};
  const std::vector<TextParagraph> paragraphs = SplitParagraphs(two, moved);
  ASSERT_EQ(paragraphs.size(), 2u);
  EXPECT_EQ(Pieces(two, paragraphs[1].sentences),
            (std::vector<std::string>{"已被证实(Smith et al., 2020)。", "术语A。B之后。"}));
}

TEST(SentenceSplitTest, ParagraphsAreTheLinesWithText) {
  const std::u16string text =
      Utf8ToUtf16("\u3000\u3000第一段。还有一句。\r\n\r\n  \n第二段\r第三段。\n");
  const std::vector<TextParagraph> paragraphs = SplitParagraphs(text);
  ASSERT_EQ(paragraphs.size(), 3u);
  EXPECT_EQ(Pieces(text, {paragraphs[0].span}), std::vector<std::string>{"第一段。还有一句。"});
  EXPECT_EQ(Pieces(text, paragraphs[0].sentences),
            (std::vector<std::string>{"第一段。", "还有一句。"}));
  EXPECT_EQ(Pieces(text, paragraphs[1].sentences), std::vector<std::string>{"第二段"});
  EXPECT_EQ(Pieces(text, paragraphs[2].sentences), std::vector<std::string>{"第三段。"});
  EXPECT_TRUE(SplitParagraphs(u"").empty());
  EXPECT_TRUE(SplitParagraphs(u"\r\n \r\n").empty());
}

}  // namespace
}  // namespace sorvel::text

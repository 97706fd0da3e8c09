#include "text/kept_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvel::text {
namespace {

std::vector<std::string> ItemsOf(const std::string& passage, const KeepRules& rules = {}) {
  std::vector<std::string> items;
  for (const KeptSpan& span : FindKeptItems(passage, rules))
    items.push_back(passage.substr(span.begin, span.end - span.begin));
  return items;
}

struct Case {
  const char* passage;
  std::vector<std::string> items;
};

TEST(KeptItemsTest, FindsTheTechnicalItemsOfPaperStyles) {
  const Case cases[] = {
      // Abbreviations and words with digits, hyphens, sub- and superscripts.
      {"大语言模型（LLM）采用Transformer结构，GPT-4与ResNet-50不同。",
       {"LLM", "Transformer", "GPT-4", "ResNet-50"}},
      {"CO₂排放与H₂O含量，面积为5 m²。", {"CO₂", "H₂O", "5 m²"}},
      {"使用 dropout 与 support vector machine 方法", {"dropout", "support vector machine"}},
      // Numbers as written.
      {"增长了2.5%，样本1,000份，年龄3–5岁，浓度3.2×10⁵个", {"2.5%", "1,000", "3–5", "3.2×10⁵"}},
      {"温度−5至+12，角度30°", {"−5", "+12", "30°"}},
      // Numbered citations, superscript forms.
      {"已有研究[12]证明[3, 5]，另见[3-5]与[3–5]。", {"[12]", "[3, 5]", "[3-5]", "[3–5]"}},
      {"该结论¹²已被证实", {"¹²"}},
      // Author-year citations, half- and full-width, kept whole.
      {"如前所述(Smith et al., 2020)，亦见（张三等，2020）。",
       {"(Smith et al., 2020)", "（张三等，2020）"}},
      {"见(Lee & Kim, 2019; Wang, 2021a)。", {"(Lee & Kim, 2019; Wang, 2021a)"}},
      {"（见2020年报告）", {"2020"}},
      // Formulas.
      {"由E=mc^2及x_i+1与a/b可得", {"E=mc^2", "x_i+1", "a/b"}},
      {"即 E = mc^2 成立，且f(x)=x^2", {"E = mc^2", "f(x)=x^2"}},
      {"公式$\\alpha + \\beta$表示", {"$\\alpha + \\beta$"}},
      // Addresses, e-mail, DOIs.
      {"访问https://example.org/a?b=1&c=2。", {"https://example.org/a?b=1&c=2"}},
      {"联系zhang.san@pku.edu.cn，或见doi:10.1000/xyz123。",
       {"zhang.san@pku.edu.cn", "doi:10.1000/xyz123"}},
      {"见10.1038/nature12373，详见www.cnki.net", {"10.1038/nature12373", "www.cnki.net"}},
      // Nothing to keep.
      {"本文研究了碳达峰的路径。", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ItemsOf(c.passage), c.items) << c.passage;
}

TEST(KeptItemsTest, UserTermsWinLongestFirstAndWorkWithoutTheSwitch) {
  const KeepRules rules{false, {"碳达峰", "碳达峰行动", "碳中和"}};
  EXPECT_EQ(ItemsOf("实现碳达峰行动与碳中和，碳达峰LLM", rules),
            (std::vector<std::string>{"碳达峰行动", "碳中和", "碳达峰"}));
  // With the switch on, technical items are found between the terms.
  const KeepRules both{true, {"碳达峰", "大 模型"}};
  EXPECT_EQ(ItemsOf("碳达峰LLM与大 模型GPT-4", both),
            (std::vector<std::string>{"碳达峰", "LLM", "大 模型", "GPT-4"}));
}

TEST(KeptItemsTest, LatinAndDigitTermsAreKeptOnlyAsWordsOfTheirOwn) {
  const KeepRules rules{false, {"AI", "5G", "β-2", "碳中和"}};
  EXPECT_EQ(ItemsOf("AI与OpenAI、AIGC和5G，不是15G或5GHz；β-2与碳中和目标", rules),
            (std::vector<std::string>{"AI", "5G", "β-2", "碳中和"}));
  // Beside ideographs and punctuation a Latin term is a word of its own.
  EXPECT_EQ(ItemsOf("用AI。(AI)", rules), (std::vector<std::string>{"AI", "AI"}));
  EXPECT_EQ(TermsNotFound("OpenAI的5G网络", rules.terms),
            (std::vector<std::string>{"AI", "β-2", "碳中和"}));
}

struct TermListCase {
  const char* what;
  const char* typed;
  std::vector<std::string> terms;
};

TEST(KeptItemsTest, TermListsSplitAsStudentsTypeThem) {
  const TermListCase cases[] = {
      {"every separator",
       " 碳达峰；碳中和;大 模型、LLM\r\n\n双碳 ，碳排放,CCUS ；碳达峰",
       {"碳达峰", "碳中和", "大 模型", "LLM", "双碳", "碳排放", "CCUS"}},
      {"separators only", "；;、，,\r\n　", {}},
      {"a term with a comma inside, in quotes",
       "“碳达峰，碳中和”；\"Smith, Jones\", 「甲、乙」；『丙;丁』",
       {"碳达峰，碳中和", "Smith, Jones", "甲、乙", "丙;丁"}},
      {"what follows a closing quote up to the separator is dropped",
       "“甲，乙”丙；丁",
       {"甲，乙", "丁"}},
      {"an unclosed quote is text like any other", "“甲，乙", {"“甲", "乙"}},
      {"a quote inside a term is no quote", "a“b，c”", {"a“b", "c”"}},
  };
  for (const TermListCase& c : cases)
    EXPECT_EQ(SplitKeepTerms(c.typed), c.terms) << c.what;
}

TEST(KeptItemsTest, TermListsSplitAndJoin) {
  EXPECT_EQ(SplitKeepTerms(" 碳达峰；碳中和;大 模型、LLM\r\n\n双碳 ；碳达峰"),
            (std::vector<std::string>{"碳达峰", "碳中和", "大 模型", "LLM", "双碳"}));
  EXPECT_TRUE(SplitKeepTerms("；;、\r\n　").empty());
  EXPECT_EQ(JoinKeepTerms({"碳达峰", "大 模型"}), "碳达峰；大 模型");
  EXPECT_EQ(SplitKeepTerms(JoinKeepTerms({"a b", "碳中和"})),
            (std::vector<std::string>{"a b", "碳中和"}));
  // A term with a separator inside goes in quotes it does not hold, and reads back whole.
  const std::vector<std::string> separated = {"碳达峰，碳中和", "say “a, b”", "x;y"};
  EXPECT_EQ(JoinKeepTerms(separated), "“碳达峰，碳中和”；\"say “a, b”\"；“x;y”");
  EXPECT_EQ(SplitKeepTerms(JoinKeepTerms(separated)), separated);
}

}  // namespace
}  // namespace sorvel::text

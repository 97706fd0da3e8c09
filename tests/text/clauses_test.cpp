// Counting clauses: what a sentence moved, merged or split keeps, and what a clause moved
// across a sentence end changes.

#include "text/clauses.h"

#include <gtest/gtest.h>

#include <vector>

#include "text/kept_runs.h"

namespace sorvel::text {
namespace {

std::size_t Clauses(std::u16string_view text) {
  const std::vector<TextSpan> kept = FindKeptRuns(text, {});
  std::size_t clauses = 0;
  for (const TextParagraph& paragraph : SplitParagraphs(text, kept))
    clauses += CountClauses(text, paragraph.sentences, kept);
  return clauses;
}

struct ClauseCase {
  const char* what;
  const char16_t* text;
  std::size_t clauses;
};

TEST(ClausesTest, CountsTheClausesOfEachSentence) {
  const ClauseCase cases[] = {
      {"a sentence is a clause", u"我们收集了数据。", 1},
      {"and one more for each comma or colon with more after it",
       u"我们收集了数据，并进行了清洗：去重、补缺。", 3},
      {"a mark with nothing after it before the end adds none", u"数据如下，。好", 2},
      {"merged or split, the same count", u"甲做了A，乙做了B。", 2},
      {"...", u"甲做了A。乙做了B。", 2},
      {"ASCII marks with a space after them", u"First, we measured: it rose.", 3},
      {"a number and a time divide nothing", u"共1,000人，于10:30到达。", 2},
      {"nor a citation", u"已被证实(Smith et al., 2020)。", 1},
      {"nothing", u"", 0},
  };
  for (const ClauseCase& c : cases)
    EXPECT_EQ(Clauses(c.text), c.clauses) << c.what;
}

}  // namespace
}  // namespace sorvel::text

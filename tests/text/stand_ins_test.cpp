#include "text/stand_ins.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace sorvel::text {
namespace {

StandIns Sent(const std::string& passage) {
  return ReplaceKeptItems(passage, FindKeptItems(passage, {}));
}

TEST(StandInsTest, ReplacesEachItemByANumberedToken) {
  const StandIns sent = Sent("大语言模型LLM在2.5%的样本中[12]");
  EXPECT_EQ(sent.text, "大语言模型ZQ0X在ZQ1X的样本中ZQ2X");
  EXPECT_EQ(sent.items, (std::vector<std::string>{"LLM", "2.5%", "[12]"}));
  // No item: the passage as it stands.
  EXPECT_EQ(Sent("本文研究了碳达峰。").text, "本文研究了碳达峰。");
}

TEST(StandInsTest, AvoidsMarkersThatThePassageHolds) {
  const StandIns sent = Sent("代号zq7x与z-q 1 x，见LLM");
  // Both read as the first marker; the next one is used.
  EXPECT_EQ(sent.marker.first, 'Q');
  EXPECT_EQ(RestoreKeptItems(sent.text, sent).text, "代号zq7x与z-q 1 x，见LLM");
}

TEST(StandInsTest, RestoresThroughTheManglingsEnginesDo) {
  const StandIns sent = Sent("模型LLM在2.5%的样本中表现[12]最好");
  struct Case {
    const char* translation;
    const char* restored;
  };
  const Case cases[] = {
      {"模型ZQ0X在ZQ1X的样本中表现ZQ2X最好", "模型LLM在2.5%的样本中表现[12]最好"},
      // Spaces inside the token and around it.
      {"模型 ZQ 0 X 在 Z Q 1X 的样本中表现 ZQ2 X 最好", "模型LLM在2.5%的样本中表现[12]最好"},
      // Letter case, full-width letters and digits, hyphens and underscores.
      {"模型zq0x在Ｚｑ１ｘ的样本中表现ZQ-2_X最好", "模型LLM在2.5%的样本中表现[12]最好"},
      // Moved within the sentence: put back where the engine left it.
      {"ZQ0X模型在ZQ1X的样本中最好ZQ2X", "LLM模型在2.5%的样本中最好[12]"},
  };
  for (const Case& c : cases) {
    const ReadBack back = RestoreKeptItems(c.translation, sent);
    EXPECT_EQ(back.text, c.restored) << c.translation;
    EXPECT_EQ(back.counts, (std::vector<std::size_t>{1, 1, 1})) << c.translation;
  }
}

TEST(StandInsTest, LostAndRepeatedItemsAreCountedNeverGuessed) {
  const StandIns sent = Sent("模型LLM在2.5%的样本中[12]");
  // Dropped, translated into Chinese, repeated, and a number that was never sent.
  const ReadBack back = RestoreKeptItems("模型在Z Q 一 X的样本中ZQ2XZQ2X，ZQ9X", sent);
  EXPECT_EQ(back.text, "模型在Z Q 一 X的样本中[12][12]，ZQ9X");
  const Shortfall shortfall = CompareCounts(sent, {1, 1, 1}, back.counts);
  EXPECT_EQ(shortfall.lost, (std::vector<std::string>{"LLM", "2.5%"}));
  EXPECT_EQ(shortfall.duplicated, (std::vector<std::string>{"[12]"}));
}

TEST(StandInsTest, KeepsTheSpacesThePassageHadAroundAnItem) {
  const StandIns sent = Sent("使用 LLM 方法与GPT-4模型");
  EXPECT_EQ(RestoreKeptItems("使用 ZQ0X 方法与 ZQ1X 模型", sent).text, "使用 LLM 方法与GPT-4模型");
  // In English the spaces stay as the engine wrote them.
  EXPECT_EQ(CanonicalStandIns("Using zq 0 x and Z Q 1 X models", sent).text,
            "Using ZQ0X and ZQ1X models");
}

// Any text: its items are whole characters, in order and disjoint, and a translation that
// changed nothing restores the passage exactly.
TEST(StandInsTest, AnyTextRestoresExactlyWhenNothingChanged) {
  const std::vector<std::string> pieces = {
      "模型", "，", "。", "LLM", "2.5",  "%",        "[",  "]", "1,000", " ",
      "(",    ")",  "（", "）",  "等",   "2020",     "-",  "×", "10⁵",   "$",
      "x_i",  "+",  "=",  "@",   "a.b",  "https://", "zq", "7", "X",     "\r\n",
      "𠮷",   "ö",  "、", ";",   "doi:", "10.",      "/"};
  std::mt19937 random(25);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 40);
  for (int round = 0; round < 3000; ++round) {
    std::string passage;
    for (int k = length(random); k > 0; --k)
      passage += pieces[pick(random)];
    const std::vector<KeptSpan> items = FindKeptItems(passage, {true, {"模型", "等2020"}});
    std::size_t after = 0;
    for (const KeptSpan& item : items) {
      ASSERT_LE(after, item.begin) << passage;
      ASSERT_LT(item.begin, item.end) << passage;
      ASSERT_NE(static_cast<unsigned char>(passage[item.begin]) & 0xC0, 0x80) << passage;
      ASSERT_TRUE(item.end == passage.size() ||
                  (static_cast<unsigned char>(passage[item.end]) & 0xC0) != 0x80)
          << passage;
      after = item.end;
    }
    const StandIns sent = ReplaceKeptItems(passage, items);
    const ReadBack back = RestoreKeptItems(CanonicalStandIns(sent.text, sent).text, sent);
    ASSERT_EQ(back.text, passage);
    ASSERT_EQ(back.counts, std::vector<std::size_t>(items.size(), 1)) << passage;
  }
}

}  // namespace
}  // namespace sorvel::text

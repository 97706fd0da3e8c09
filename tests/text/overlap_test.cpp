// Shared runs between a source and a reworded result: a table of cases, and the suffix
// automaton against a plain quadratic search on many small random texts.

#include "text/overlap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace sorvel::text {
namespace {

// The marking by brute force: every stretch of at least minRun non-space characters of the
// result is looked up in the source's non-space characters.
struct Character {
  char32_t c;
  std::size_t start;
  std::size_t end;
};

std::vector<Character> NonSpace(std::u16string_view text) {
  std::vector<Character> out;
  for (std::size_t at = 0; at < text.size();) {
    char32_t c = text[at];
    std::size_t end = at + 1;
    if (c >= 0xD800 && c <= 0xDBFF && end < text.size() && text[end] >= 0xDC00 &&
        text[end] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[end] - 0xDC00u);
      ++end;
    }
    if (!IsOverlapSpace(c))
      out.push_back({c, at, end});
    at = end;
  }
  return out;
}

Overlap Reference(std::u16string_view source, std::u16string_view result, std::size_t minRun) {
  std::u32string src;
  for (const Character& ch : NonSpace(source))
    src.push_back(ch.c);
  const std::vector<Character> res = NonSpace(result);
  std::vector<bool> marked(res.size(), false);
  for (std::size_t s = 0; s < res.size(); ++s) {
    for (std::size_t len = minRun; s + len <= res.size(); ++len) {
      std::u32string piece;
      for (std::size_t k = s; k < s + len; ++k)
        piece.push_back(res[k].c);
      if (src.find(piece) == std::u32string::npos)
        break;  // a longer stretch from s cannot occur either
      std::fill(marked.begin() + static_cast<std::ptrdiff_t>(s),
                marked.begin() + static_cast<std::ptrdiff_t>(s + len), true);
    }
  }
  Overlap overlap;
  overlap.characters = res.size();
  for (std::size_t i = 0; i < res.size(); ++i) {
    if (!marked[i])
      continue;
    ++overlap.sharedCharacters;
    if (i > 0 && marked[i - 1])
      overlap.runs.back().end = res[i].end;
    else
      overlap.runs.push_back({res[i].start, res[i].end});
  }
  return overlap;
}

void ExpectSame(const Overlap& actual, const Overlap& expected) {
  EXPECT_EQ(actual.runs, expected.runs);
  EXPECT_EQ(actual.sharedCharacters, expected.sharedCharacters);
  EXPECT_EQ(actual.characters, expected.characters);
}

// The marked parts of the result, joined with '|' between runs.
std::u16string MarkedText(std::u16string_view result, const Overlap& overlap) {
  std::u16string out;
  for (const SharedRun& run : overlap.runs) {
    if (!out.empty())
      out += u'|';
    out += result.substr(run.start, run.end - run.start);
  }
  return out;
}

const std::u16string kSource = u"研究表明，机器翻译在学术写作中的应用越来越广泛。";

struct Case {
  const char* name;
  std::u16string source;
  std::u16string result;
  std::size_t minRun;
  std::u16string marked;  // the runs' text, '|' between runs
  std::size_t shared;
  std::size_t characters;
};

TEST(OverlapTest, MarksTheStretchesSharedWithTheSource) {
  const Case cases[] = {
      {"nothing shared", kSource, u"今天下雨，我们留在家里读书写字。", 13, u"", 0, 16},
      {"twelve shared is not enough", kSource, u"甲研究表明，机器翻译在学术乙", 13, u"", 0, 14},
      {"thirteen shared is marked", kSource, u"甲研究表明，机器翻译在学术写乙", 13,
       u"研究表明，机器翻译在学术写", 13, 15},
      {"a line break inside neither counts nor breaks", kSource,
       u"甲研究表明，机器\r\n翻译在学术写乙", 13, u"研究表明，机器\r\n翻译在学术写", 13, 15},
      {"spaces on the source side are skipped too", u"研究 表明，\n机器翻译\u3000在学术写作",
       u"研究表明，机器翻译在学术写作", 13, u"研究表明，机器翻译在学术写作", 14, 14},
      {"white space at the edges of a run stays outside it", kSource,
       u"  研究表明，机器翻译在学术写作  \n", 13, u"研究表明，机器翻译在学术写作", 14, 14},
      {"punctuation counts and must match", kSource, u"研究表明,机器翻译在学术写作中的", 13, u"", 0,
       16},
      {"punctuation inside a run", u"他说：“好的！”然后（立刻）离开了。",
       u"我听见他说：“好的！”然后（立刻）离开", 13, u"他说：“好的！”然后（立刻）离开", 16, 19},
      {"two-byte text mixed with ASCII", u"本程序使用Qt 6和C++20编写，运行在Debian上。",
       u"据说本程序使用Qt6和C++20编写。", 13, u"本程序使用Qt6和C++20编写", 16, 19},
      {"a character outside the BMP is one character", u"𠀀𠀁𠀂𠀃𠀄𠀅甲乙丙丁戊己庚",
       u"x𠀀𠀁𠀂𠀃𠀄𠀅甲乙丙丁戊己庚", 13, u"𠀀𠀁𠀂𠀃𠀄𠀅甲乙丙丁戊己庚", 13, 14},
      {"the whole text shared", kSource, kSource, 13, kSource, 24, 24},
      {"two runs apart", u"一二三四五六七八九十", u"一二三四五x六七八九十", 5,
       u"一二三四五|六七八九十", 10, 11},
      {"runs that touch are one", u"一二三四五，甲乙丙丁戊", u"一二三四五甲乙丙丁戊", 5,
       u"一二三四五甲乙丙丁戊", 10, 10},
      {"empty result", kSource, u"", 13, u"", 0, 0},
      {"only white space", kSource, u" \r\n\u3000\t", 13, u"", 0, 0},
      {"empty source", u"", kSource, 13, u"", 0, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Overlap overlap = FindOverlap(c.source, c.result, c.minRun);
    EXPECT_EQ(MarkedText(c.result, overlap), c.marked);
    EXPECT_EQ(overlap.sharedCharacters, c.shared);
    EXPECT_EQ(overlap.characters, c.characters);
    ExpectSame(overlap, Reference(c.source, c.result, c.minRun));
  }
}

TEST(OverlapTest, OneSourceServesManyResults) {
  const SharedRunFinder finder(kSource);
  EXPECT_EQ(finder.Find(u"机器翻译在学术写作中的应用越来", 13).sharedCharacters, 15u);
  EXPECT_EQ(finder.Find(u"机器翻译在学术写作中的应用越来", 16).sharedCharacters, 0u);
  EXPECT_EQ(finder.Find(u"机器翻译", 0).sharedCharacters, 4u);  // 0 is taken as 1
}

TEST(OverlapTest, AFinderIndexedAgainForgetsTheOldSource) {
  std::u16string longSource;
  for (char16_t c = u'\u4E00'; c < u'\u4E00' + 3000; ++c)
    longSource += c;
  SharedRunFinder finder(longSource);
  const std::u16string fromOld = longSource.substr(100, 20);
  EXPECT_EQ(finder.Find(fromOld, 13).sharedCharacters, 20u);
  finder.Index(kSource);
  EXPECT_EQ(finder.Find(fromOld, 13).sharedCharacters, 0u);
  ExpectSame(finder.Find(kSource, 13), Reference(kSource, kSource, 13));
  finder.Index(u"");
  EXPECT_EQ(finder.Find(kSource, 1).sharedCharacters, 0u);
}

TEST(OverlapTest, BlankIsNothingButWhiteSpace) {
  const std::u16string blank[] = {u"", u" \r\n\t", u"\u3000\u00A0", u"\u200B\uFEFF\u2028"};
  for (const std::u16string& text : blank)
    EXPECT_TRUE(IsBlank(text));
  // Any other character, punctuation and a lone surrogate included, is something to reword.
  const std::u16string words[] = {u"a", u" \u4E2D ", u"\u3000\u3002", u"\xD800", u"\U0002A6A5"};
  for (const std::u16string& text : words)
    EXPECT_FALSE(IsBlank(text));
}

TEST(OverlapTest, SharePercentRoundsButKeepsNoneAndAllExact) {
  struct Share {
    std::size_t shared;
    std::size_t characters;
    int percent;
  };
  const Share shares[] = {{0, 0, -1}, {0, 10, 0},      {1, 1000, 1},  {23, 100, 23},
                          {1, 8, 13}, {999, 1000, 99}, {10, 10, 100}, {13, 15, 87}};
  for (const Share& s : shares) {
    Overlap overlap;
    overlap.sharedCharacters = s.shared;
    overlap.characters = s.characters;
    EXPECT_EQ(SharePercent(overlap), s.percent) << s.shared << "/" << s.characters;
  }
}

TEST(OverlapTest, AgreesWithABruteForceSearchOnRandomTexts) {
  // A tiny alphabet makes long shared stretches common; white space, a surrogate pair and
  // a lone surrogate are in it too.
  const std::u16string alphabet[] = {u"a", u"b", u"c", u"中", u"，", u" ", u"\n", u"𠀀", u"\xD800"};
  std::mt19937 random(20240601);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(alphabet) - 1);
  std::uniform_int_distribution<int> length(0, 40);
  std::uniform_int_distribution<std::size_t> run(1, 7);
  auto randomText = [&](int size) {
    std::u16string text;
    for (int i = 0; i < size; ++i)
      text += alphabet[pick(random)];
    return text;
  };
  for (int round = 0; round < 3000; ++round) {
    const std::u16string source = randomText(length(random));
    std::u16string result = randomText(length(random));
    // Often a result that copies a piece of the source, as rewordings do.
    if (round % 2 == 0 && !source.empty()) {
      const std::size_t from = static_cast<std::size_t>(random()) % source.size();
      result.insert(result.size() / 2, source.substr(from, 12));
    }
    const std::size_t minRun = run(random);
    SCOPED_TRACE(round);
    ExpectSame(FindOverlap(source, result, minRun), Reference(source, result, minRun));
    if (::testing::Test::HasFailure())
      break;
  }
}

}  // namespace
}  // namespace sorvel::text

// 逐句择优: a table of passages with up to four versions each, the text composed from them and
// the version each piece came from; and, on every passage, the composed text shares no more
// with the source than the best whole version that passes the same tests.

#include "text/best_of_sentences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/encoding.h"

namespace sorvel::text {
namespace {

// Short passages need a short run to show what is shared.
constexpr std::size_t kRun = 4;

struct Version {
  int number;
  const char* text;
  bool lostKeptItem = false;
};

struct PassageCase {
  const char* what;
  const char* source;
  std::vector<Version> versions;
  const char* composed;
  std::vector<int> origins;  // the version of each piece, in order
};

// Two sentences; 参考一 keeps the first and rewords the second, 参考二 the other way round.
constexpr char kSource[] = "我们研究了这个问题的成因。结果表明温度是主要因素。";
constexpr char kFirstKept[] = "我们研究了这个问题的成因。研究发现气温起决定作用。";
constexpr char kSecondKept[] = "本文分析了该问题产生的原因。结果表明温度是主要因素。";

const PassageCase kPassages[] = {
    {"one paragraph: each sentence from the version that shares least",
     kSource,
     {{1, kFirstKept}, {2, kSecondKept}},
     "本文分析了该问题产生的原因。研究发现气温起决定作用。",
     {2, 1}},
    {"a tie goes to the lower number, whatever the order given",
     kSource,
     {{4, kSecondKept}, {2, kSecondKept}, {3, kFirstKept}},
     "本文分析了该问题产生的原因。研究发现气温起决定作用。",
     {2, 3}},
    {"several paragraphs, joined by the source's line breaks and indent",
     "\u3000\u3000我们研究了这个问题的成因。\r\n\r\n结果表明温度是主要因素。",
     {{1, "我们研究了这个问题的成因。\r\n研究发现气温起决定作用。"},
      {2, "本文分析了该问题产生的原因。\r\n结果表明温度是主要因素。"}},
     "\u3000\u3000本文分析了该问题产生的原因。\r\n\r\n研究发现气温起决定作用。",
     {2, 1}},
    {"a merged sentence takes part as its whole paragraph, and wins when it shares least",
     kSource,
     {{1, "本文分析了该问题的起因，并发现气温起决定作用。"}, {2, kFirstKept}},
     "本文分析了该问题的起因，并发现气温起决定作用。",
     {1}},
    {"a split sentence's paragraph loses to a mix that shares less",
     kSource,
     {{1, "我们研究了这个问题。它的成因何在？结果表明温度是主要因素。"},
      {2, kFirstKept},
      {3, kSecondKept}},
     "本文分析了该问题产生的原因。研究发现气温起决定作用。",
     {3, 2}},
    {"a version with other paragraphs is offered whole and loses to the mix",
     kSource,
     {{1, "我们研究了这个问题的成因。\n结果表明温度是主要因素。"},
      {2, kFirstKept},
      {3, kSecondKept}},
     "本文分析了该问题产生的原因。研究发现气温起决定作用。",
     {3, 2}},
    {"only versions with other paragraphs: the one that shares least, whole",
     kSource,
     {{1, "我们研究了这个问题的成因。\n研究发现气温起决定作用。"},
      {2, "本文分析了该问题产生的原因。\n研究发现气温起决定作用。"}},
     "本文分析了该问题产生的原因。\n研究发现气温起决定作用。",
     {2, 2}},
    {"a version that ended in a notice (empty here) takes no part",
     kSource,
     {{1, ""}, {2, kFirstKept}, {3, " \r\n"}, {4, kSecondKept}},
     "本文分析了该问题产生的原因。研究发现气温起决定作用。",
     {4, 2}},
    {"a sentence less than half the source's is taken only when nothing else is left",
     kSource,
     {{1, "本文。结果表明温度是主要因素。"},
      {2, "我们研究了该问题的成因。研究发现气温起决定作用。"}},
     "我们研究了该问题的成因。研究发现气温起决定作用。",
     {2, 2}},
    {"a sentence more than twice as long likewise",
     "温度是主因。湿度次之。",
     {{1, "本研究通过大量实验发现温度才是主要因素。湿度次之。"}, {2, "温度是主因。湿度居其次。"}},
     "温度是主因。湿度居其次。",
     {2, 2}},
    {"an odd length is taken when every version has it",
     kSource,
     {{1, "本文。结果表明温度是主要因素。"}, {2, "本文。研究发现气温起决定作用。"}},
     "本文。研究发现气温起决定作用。",
     {1, 2}},
    {"a version that lost a kept item is used only when nothing else is left",
     kSource,
     {{1, kSecondKept, true}, {2, kFirstKept}},
     kFirstKept,
     {2, 2}},
    {"... and is used when it is all there is",
     kSource,
     {{1, kSecondKept, true}},
     kSecondKept,
     {1, 1}},
    {"an empty source composes nothing", "", {{1, kFirstKept}, {2, kSecondKept}}, "", {}},
    {"no version with text composes nothing", kSource, {{1, ""}, {2, "\u3000"}}, "", {}},
};

std::vector<SentenceCandidate> Candidates(const std::vector<Version>& versions,
                                          std::vector<std::u16string>& texts) {
  texts.clear();
  texts.reserve(versions.size());
  std::vector<SentenceCandidate> candidates;
  for (const Version& version : versions) {
    texts.push_back(Utf8ToUtf16(version.text));
    candidates.push_back({version.number, texts.back(), version.lostKeptItem});
  }
  return candidates;
}

TEST(BestOfSentencesTest, ComposesEachPassageOfTheTable) {
  for (const PassageCase& c : kPassages) {
    std::vector<std::u16string> texts;
    const std::vector<SentenceCandidate> candidates = Candidates(c.versions, texts);
    const std::u16string source = Utf8ToUtf16(c.source);
    const Composition composition = ComposeBestOfSentences(source, candidates, kRun);
    EXPECT_EQ(Utf16ToUtf8(composition.text), c.composed) << c.what;
    std::vector<int> origins;
    for (const SentenceOrigin& origin : composition.origins)
      origins.push_back(origin.number);
    EXPECT_EQ(origins, c.origins) << c.what;
  }
}

TEST(BestOfSentencesTest, NeverSharesMoreThanTheBestFittingVersion) {
  for (const PassageCase& c : kPassages) {
    std::vector<std::u16string> texts;
    const std::vector<SentenceCandidate> candidates = Candidates(c.versions, texts);
    const std::u16string source = Utf8ToUtf16(c.source);
    const Composition composition = ComposeBestOfSentences(source, candidates, kRun);
    if (composition.text.empty())
      continue;
    const Overlap composed = FindOverlap(source, composition.text, kRun);
    const std::size_t sourceCharacters = CountOverlapCharacters(source);
    for (const SentenceCandidate& candidate : candidates) {
      const Overlap whole = FindOverlap(source, candidate.text, kRun);
      const bool fits = 2 * whole.characters >= sourceCharacters &&
                        whole.characters <= 2 * sourceCharacters && !candidate.lostKeptItem;
      if (!fits)
        continue;
      EXPECT_LE(composed.sharedCharacters * whole.characters,
                whole.sharedCharacters * composed.characters)
          << c.what << ": version " << candidate.number;
    }
  }
}

TEST(BestOfSentencesTest, OriginsCoverEachSentenceAndNotTheGapsBetweenParagraphs) {
  const std::u16string source = u"甲乙丙丁戊。己庚辛壬癸。\n\n子丑寅卯辰。";
  const std::u16string first = u"天地玄黄宇。宙洪荒日月。\n子丑寅卯辰。";
  const std::u16string second = u"甲乙丙丁戊。己庚辛壬癸。\n盈昃辰宿列。";
  const SentenceCandidate candidates[] = {{1, first}, {2, second}};
  const Composition composition = ComposeBestOfSentences(source, candidates, kRun);
  ASSERT_EQ(composition.text, u"天地玄黄宇。宙洪荒日月。\n\n盈昃辰宿列。");
  EXPECT_EQ(composition.origins, (std::vector<SentenceOrigin>{{0, 6, 1}, {6, 12, 1}, {14, 20, 2}}));
  EXPECT_EQ(OriginAt(composition.origins, 0), 1);
  EXPECT_EQ(OriginAt(composition.origins, 11), 1);
  EXPECT_EQ(OriginAt(composition.origins, 12), 0);  // the line breaks
  EXPECT_EQ(OriginAt(composition.origins, 14), 2);
  EXPECT_EQ(OriginAt(composition.origins, 19), 2);
  EXPECT_EQ(OriginAt(composition.origins, 20), 0);
}

}  // namespace
}  // namespace sorvel::text

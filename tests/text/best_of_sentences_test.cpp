// 逐句择优: a table of passages with up to four versions each, the text composed from them and
// the version each piece came from; and, on every passage, the composed text shares no more
// with the source than the best whole version that passes the same tests.

#include "text/best_of_sentences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "text/broken_lines.h"
#include "text/clauses.h"
#include "text/encoding.h"
#include "text/kept_runs.h"
#include "text/sentence_split.h"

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

// Passages where composing sentence by sentence could drop or repeat a clause or a kept item,
// or cut a sentence where an academic writer does not end one. On every row the composed text
// keeps the source's kept items, each as often, and its number of clauses.
struct WholeMeaningRow {
  const char* what;
  const char* source;
  std::vector<Version> versions;
  bool pastedFromPdf;  // the source as pasted; the versions came back from its joined lines
  const char* composed;
  std::vector<int> origins;
};

const WholeMeaningRow kWholeMeaningRows[] = {
    {"a clause moved across a sentence end, counts unchanged: the clause would be lost",
     "研究人员收集了大量数据，并对其进行了清洗。随后他们训练了模型。",
     {{1, "研究者采集了许多数据。随后对数据做了清洗，并训练了模型。"},
      {2, "研究人员收集了大量数据，并对其进行了清洗。之后又建立起模型。"}},
     false,
     "研究者采集了许多数据。随后对数据做了清洗，并训练了模型。",
     {1}},
    {"a clause moved across a sentence end, counts unchanged: the clause would come twice",
     "研究人员收集了大量数据，并对其进行了清洗。随后他们训练了模型。",
     {{1, "研究人员收集了大量数据。随后对数据做了清洗，并训练出模型。"},
      {2, "科研人员搜集大批数据，然后完成了清洗。随后他们训练了模型。"}},
     false,
     "研究人员收集了大量数据。随后对数据做了清洗，并训练出模型。",
     {1}},
    {"a kept item moved across a sentence end",
     "我们采用ResNet-50提取特征。分类准确率达到95.2%。",
     {{1, "我们首先对图像的特征进行了提取。借助ResNet-50分类准确率达95.2%。"},
      {2, "本文使用ResNet-50来提取特征。其识别精度为95.2%。"}},
     false,
     "我们首先对图像的特征进行了提取。借助ResNet-50分类准确率达95.2%。",
     {1}},
    {"a merged sentence beside two versions that keep the sentences",
     "温度是影响产量的主要因素。湿度的作用次之。光照几乎没有影响。",
     {{1, "产量主要受温度影响，湿度的作用排在其后。光照的作用微乎其微。"},
      {2, "温度是影响产量的主要因素。湿度的影响略小一些。光照几乎没有影响。"},
      {3, "决定收成的首先是气温。湿度的作用次之。日照基本不起作用。"}},
     false,
     "决定收成的首先是气温。湿度的影响略小一些。光照的作用微乎其微。",
     {3, 2, 1}},
    {"a split sentence beside two versions that keep the sentences",
     "该方法在三个数据集上都取得了最好的结果，并且训练时间更短。我们将公开代码。",
     {{1, "该方法在三个数据集上都取得了最好的结果。而且它的训练时间更短。我们会把代码公开。"},
      {2, "这种方法在三个数据集上均获得最优结果，且训练耗时更少。我们将公开代码。"},
      {3, "该方法在三个数据集上都取得了最好的结果，并且训练时间更短。代码将对外发布。"}},
     false,
     "这种方法在三个数据集上均获得最优结果，且训练耗时更少。我们会把代码公开。",
     {2, 1}},
    {"lines broken by a PDF's page: the versions came back as one paragraph",
     "深度学习方法近年来在图像识别和语音识别等多个领域取得了显著进展，其中卷积神经网\n"
     "络的作用尤为突出。本文对相关研究进行了系统的梳理，并讨论了未来的发展方向。",
     {{1,
       "近年来深度学习方法在图像和语音识别等诸多领域进展显著，其中卷积神经网络的作用尤为突出。本文"
       "对相关研究进行了系统的梳理，并探讨了今后的发展方向。"},
      {2,
       "深度学习方法近年来在图像识别和语音识别等多个领域取得了显著进展，其中卷积神经网络发挥了格外"
       "重要的作用。本文对已有的有关工作作了系统性回顾，并展望了其今后的走向。"}},
     true,
     "近年来深度学习方法在图像和语音识别等诸多领域进展显著，其中卷积神经网络的作用尤为突出。本文对"
     "已有的有关工作作了系统性回顾，并展望了其今后的走向。",
     {1, 2}},
    {"abbreviations: et al. and Fig. end no sentence",
     "Smith et al. 提出了该方法。我们沿用其设置，见Fig. 3。",
     {{1, "Smith et al. 给出了这个办法。我们采用了他们的设定，见Fig. 3。"},
      {2, "这一方法由Smith et al. 提出。其设置亦为本文采用，见Fig. 3。"}},
     false,
     "这一方法由Smith et al. 提出。其设置亦为本文采用，见Fig. 3。",
     {2}},
    {"an initial, a version number and decimals end no sentence",
     "Z. Wang 在2019年给出了v2.1版本。其精度提高了3.5个百分点。",
     {{1, "Z. Wang 于2019年发布了v2.1版本。它的精度提升了3.5个百分点。"},
      {2, "该v2.1版本由Z. Wang于2019年提出。其精度上升3.5个百分点。"}},
     false,
     "Z. Wang 于2019年发布了v2.1版本。它的精度提升了3.5个百分点。",
     {1}},
    {"e.g., Eq. and vs. end no sentence",
     "部分指标（e.g., 召回率）有所下降，见Eq. (2)。本文方法 vs. 基线的比值为1.2。",
     {{1, "一些指标（e.g., 召回率）出现了下降，见Eq. (2)。本文方法 vs. 基线之比是1.2。"},
      {2, "有些指标（e.g., 召回率）略有降低，参见Eq. (2)。与基线相比本文方法的比值为1.2。"}},
     false,
     "一些指标（e.g., 召回率）出现了下降，见Eq. (2)。本文方法 vs. 基线之比是1.2。",
     {1, 1}},
    {"no sentence ends inside a kept item (a citation)",
     "这一结论已被多项研究证实(Smith et al., 2020)。我们在此基础上做了扩展。",
     {{1, "多项研究已经证实了这一结论(Smith et al., 2020)。本文在此基础上加以扩展。"},
      {2, "这一结论已被多项研究证实(Smith et al., 2020)。我们据此进行了拓展。"}},
     false,
     "多项研究已经证实了这一结论(Smith et al., 2020)。我们据此进行了拓展。",
     {1, 2}},
};

std::vector<std::u16string> KeptItemTexts(std::u16string_view text) {
  std::vector<std::u16string> items;
  for (const TextSpan& span : FindKeptRuns(text, {}))
    items.emplace_back(text.substr(span.start, span.end - span.start));
  std::sort(items.begin(), items.end());
  return items;
}

std::size_t Clauses(std::u16string_view text) {
  const std::vector<TextSpan> kept = FindKeptRuns(text, {});
  std::size_t clauses = 0;
  for (const TextParagraph& paragraph : SplitParagraphs(text, kept))
    clauses += CountClauses(text, paragraph.sentences, kept);
  return clauses;
}

TEST(BestOfSentencesTest, KeepsTheWholeMeaningOnEveryRow) {
  for (const WholeMeaningRow& row : kWholeMeaningRows) {
    std::vector<std::u16string> texts;
    const std::vector<SentenceCandidate> candidates = Candidates(row.versions, texts);
    // The passage as it travelled: what the versions are lined up with.
    const std::u16string source =
        Utf8ToUtf16(row.pastedFromPdf ? JoinBrokenLines(row.source) : std::string(row.source));
    const Composition composition = ComposeBestOfSentences(source, candidates, kRun);
    EXPECT_EQ(Utf16ToUtf8(composition.text), row.composed) << row.what;
    std::vector<int> origins;
    for (const SentenceOrigin& origin : composition.origins)
      origins.push_back(origin.number);
    EXPECT_EQ(origins, row.origins) << row.what;
    EXPECT_EQ(KeptItemTexts(composition.text), KeptItemTexts(source)) << row.what;
    EXPECT_EQ(Clauses(composition.text), Clauses(source)) << row.what;
  }
}

TEST(BestOfSentencesTest, AParagraphOutsideTheVersionsSpreadFallsBackToAWholeParagraph) {
  // Each sentence from the version that shares least would make the paragraph shorter than
  // either version's: the paragraph comes whole from the one that shares least.
  const std::u16string source = u"甲乙丙丁戊己庚辛壬癸。子丑寅卯辰巳午未申酉。";
  const std::u16string first = u"天地玄黄宇宙。子丑寅卯辰巳午未申酉戌亥。";
  const std::u16string second = u"甲乙丙丁戊己庚辛壬癸日月。盈昃辰宿列张。";
  const SentenceCandidate candidates[] = {{1, first}, {2, second}};
  const Composition composition = ComposeBestOfSentences(source, candidates, kRun);
  EXPECT_EQ(composition.text, second);
  EXPECT_EQ(composition.origins, (std::vector<SentenceOrigin>{{0, second.size(), 2}}));
}

TEST(BestOfSentencesTest, AVersionWhoseKeptItemsDifferIsALastResortEvenWithoutAReasonLine) {
  const std::u16string source = u"我们使用了BERT模型。效果很好。";
  const std::u16string without = u"我们用了一个语言模型。效果不错。";
  const std::u16string with = u"我们使用了BERT模型。效果良好。";
  const SentenceCandidate candidates[] = {{1, without}, {2, with}};
  EXPECT_EQ(ComposeBestOfSentences(source, candidates, kRun).text, with);
  // The user's own term counts the same way.
  const std::u16string termSource = u"碳达峰是目标。碳中和是愿景。";
  const std::u16string lost = u"达到峰值是目标。中和是愿景。";
  const std::u16string kept = u"碳达峰是一个目标。碳中和是一个愿景。";
  const SentenceCandidate termCandidates[] = {{1, lost}, {2, kept}};
  const SharedRunFinder finder(termSource);
  EXPECT_EQ(
      ComposeBestOfSentences(finder, termSource, termCandidates, kRun, {true, {"碳达峰", "碳中和"}})
          .text,
      kept);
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

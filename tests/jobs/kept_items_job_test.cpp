// Kept items through whole presses: passages in the styles of real papers through all four
// pipelines with each second service, engines that mangle stand-ins, lost stand-ins, a passage
// without items, a piece boundary, and the characters counted for the month.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "app/reason_lines.h"
#include "jobs/paraphrase_job.h"
#include "services/common/leg_notices.h"
#include "support/fake_tencent_service.h"
#include "support/job_fixture.h"
#include "support/mangling_engine.h"
#include "text/kept_items.h"
#include "text/text_pieces.h"

using sorvel::accounts::UsageLedger;
using sorvel::app::LostKeptItems;
using sorvel::services::LockedValue;
using sorvel::services::SecondService;
using sorvel::services::SecondServiceStore;
using sorvel::services::SogouFailureText;

namespace sorvel::jobs {
namespace {

using namespace std::chrono_literals;
using sorvel::testing::FakeTencentService;
using sorvel::testing::Mangle;
using sorvel::testing::Mangling;

constexpr JobId kJob = 7;
constexpr ResultBox kBoxes[] = {ResultBox::Reference1, ResultBox::Reference2, ResultBox::Reference3,
                                ResultBox::Reference4};

struct Passage {
  const char* style;
  const char* text;
  std::vector<std::string> items;
};

const Passage kPassages[] = {
    {"science",
     "实验表明，CO₂浓度升高至415 ppm时，光合速率提高了12.5%（Smith et al., 2020）。由E=mc^2可知"
     "能量守恒[3, 5]。",
     {"CO₂", "415 ppm", "12.5%", "（Smith et al., 2020）", "E=mc^2", "[3, 5]"}},
    {"engineering",
     "本文采用ResNet-50与GPT-4模型，在1,000张图像上训练，学习率设为3.2×10⁻⁵，dropout取0.5[12]。"
     "\r\n代码见https://github.com/example/repo。",
     {"ResNet-50", "GPT-4", "1,000", "3.2×10⁻⁵", "dropout", "0.5", "[12]",
      "https://github.com/example/repo"}},
    {"economics",
     "2023年我国GDP增长5.2%，CPI同比上涨0.2%（张三等，2020）。当x_i+1大于a/"
     "b时，边际收益递减[3-5]。",
     {"2023", "GDP", "5.2%", "CPI", "0.2%", "（张三等，2020）", "x_i+1", "a/b", "[3-5]"}},
    {"law",
     "根据《民法典》第1165条，行为人因过错侵害他人民事权益应当承担侵权责任（王五，2019）。"
     "参见doi:10.1000/xyz123及[7]。",
     {"1165", "（王五，2019）", "doi:10.1000/xyz123", "[7]"}},
    {"medicine",
     "患者口服阿司匹林100 mg/d，疗程3–5周，HbA1c下降1.2%(Lee & Kim, 2019; Wang, 2021a)。"
     "联系作者zhang.san@pku.edu.cn。",
     {"100 mg/d", "3–5", "HbA1c", "1.2%", "(Lee & Kim, 2019; Wang, 2021a)",
      "zhang.san@pku.edu.cn"}},
};

enum class Second { kSogou, kTencent };

class KeptItemsJobTest : public testing::JobFixture {
 protected:
  KeptItemsJobTest() {
    settings.keepRules = rules;
    rules->Set({true, {}});
    settings.tencentUrl = tencent.Url();
    settings.tencentBusyPause = 10ms;
    settings.secondService = store;
    Use(Second::kSogou);
  }

  void Use(Second second) {
    store->Set({second == Second::kTencent ? SecondService::kTencent : SecondService::kSogou,
                {FakeTencentService::kSecretId, FakeTencentService::kSecretKey}});
  }

  // Every service gives each line back as it came, mangled as asked.
  void MangleEverywhere(const Mangling& mangling) {
    const auto engine = [mangling](std::string_view, std::string_view, std::string_view line) {
      return Mangle(line, mangling);
    };
    baidu.SetTranslation(engine);
    sogou.SetTranslation(engine);
    tencent.SetTranslation(engine);
  }

  std::string Final(ResultBox box) const {
    const auto texts = boxes.TextsOf(box, kJob);
    return texts.empty() ? std::string() : texts.back();
  }

  std::shared_ptr<LockedValue<text::KeepRules>> rules =
      std::make_shared<LockedValue<text::KeepRules>>();
  FakeTencentService tencent;
  std::shared_ptr<SecondServiceStore> store = std::make_shared<SecondServiceStore>();
};

std::size_t Occurrences(const std::string& text, const std::string& item) {
  std::size_t count = 0;
  for (std::size_t at = text.find(item); at != std::string::npos; at = text.find(item, at + 1))
    ++count;
  return count;
}

TEST_F(KeptItemsJobTest, PassagesOfEveryStyleFindTheirItems) {
  for (const Passage& passage : kPassages) {
    std::vector<std::string> found;
    const std::string text = passage.text;
    for (const text::KeptSpan& span : text::FindKeptItems(text, {}))
      found.push_back(text.substr(span.begin, span.end - span.begin));
    EXPECT_EQ(found, passage.items) << passage.style;
  }
}

// The manglings a restore tolerates: every box gives the passage back verbatim.
TEST_F(KeptItemsJobTest, EveryPipelineAndServiceKeepsTheItemsThroughTolerableManglings) {
  const std::pair<const char*, Mangling> manglings[] = {
      {"none", {}},
      {"spaces inside", {.spacesInside = true}},
      {"spaces around", {.spacesAround = true}},
      {"other case", {.otherCase = true}},
      {"full-width punctuation", {.fullWidthPunctuation = true}},
      {"all of them", {true, true, true, true, false, false, false, false}},
  };
  for (const Second second : {Second::kSogou, Second::kTencent}) {
    Use(second);
    for (const auto& [name, mangling] : manglings) {
      MangleEverywhere(mangling);
      for (const Passage& passage : kPassages) {
        boxes.Clear();
        RunJob(kJob, passage.text);
        for (const ResultBox box : kBoxes)
          EXPECT_EQ(Final(box), passage.text)
              << passage.style << ", " << name << ", tencent " << (second == Second::kTencent)
              << ", box " << static_cast<int>(box);
      }
    }
  }
  // No item went out as it was typed: the services saw stand-ins only.
  for (const auto& request : baidu.Requests())
    EXPECT_EQ(request.FormField("q").find("GPT-4"), std::string::npos);
}

TEST_F(KeptItemsJobTest, AMovedStandInBringsItsItemWhereTheEngineLeftIt) {
  MangleEverywhere({.moveFirst = true});
  for (const Passage& passage : kPassages) {
    boxes.Clear();
    RunJob(kJob, passage.text);
    for (const ResultBox box : kBoxes) {
      const std::string version = Final(box);
      EXPECT_EQ(version.find("未能保留"), std::string::npos) << passage.style;
      for (const std::string& item : passage.items)
        EXPECT_EQ(Occurrences(version, item), Occurrences(passage.text, item))
            << passage.style << " " << item << " box " << static_cast<int>(box);
    }
  }
}

// Only Baidu mangles: 参考一 meets it on both legs, 参考三 and 参考四 on one, 参考二 never.
TEST_F(KeptItemsJobTest, LostOrRepeatedStandInsAreNamedOnTheReasonLineAndNothingIsInvented) {
  const std::string passage = "模型LLM在2.5%的样本中[12]表现最好。";
  struct Case {
    const char* name;
    Mangling mangling;
    std::map<ResultBox, std::string> expected;
  };
  const Case cases[] = {
      {"dropped",
       {.dropFirst = true},
       {{ResultBox::Reference1, "模型在的样本中[12]表现最好。\r\n未能保留：LLM、2.5%"},
        {ResultBox::Reference2, passage},
        {ResultBox::Reference3, "模型在2.5%的样本中[12]表现最好。\r\n未能保留：LLM"},
        {ResultBox::Reference4, "模型在2.5%的样本中[12]表现最好。\r\n未能保留：LLM"}}},
      {"translated into Chinese",
       {.translateFirst = true},
       {{ResultBox::Reference1, "模型标记在标记的样本中[12]表现最好。\r\n未能保留：LLM、2.5%"},
        {ResultBox::Reference2, passage},
        {ResultBox::Reference3, "模型标记在2.5%的样本中[12]表现最好。\r\n未能保留：LLM"},
        {ResultBox::Reference4, "模型标记在2.5%的样本中[12]表现最好。\r\n未能保留：LLM"}}},
      {"duplicated",
       {.duplicateFirst = true},
       {{ResultBox::Reference1, "模型LLM，LLM，LLM在2.5%的样本中[12]表现最好。\r\n重复出现：LLM"},
        {ResultBox::Reference2, passage},
        {ResultBox::Reference3, "模型LLM，LLM在2.5%的样本中[12]表现最好。\r\n重复出现：LLM"},
        {ResultBox::Reference4, "模型LLM，LLM在2.5%的样本中[12]表现最好。\r\n重复出现：LLM"}}},
  };
  for (const Case& c : cases) {
    baidu.SetTranslation(
        [mangling = c.mangling](std::string_view, std::string_view, std::string_view line) {
          return Mangle(line, mangling);
        });
    sogou.SetTranslation([](std::string_view, std::string_view, std::string_view line) {
      return std::string(line);
    });
    boxes.Clear();
    RunJob(kJob, passage);
    for (const auto& [box, expected] : c.expected)
      EXPECT_EQ(Final(box), expected) << c.name << " box " << static_cast<int>(box);
  }
  EXPECT_EQ(LostKeptItems("模型在的样本中\r\n未能保留：LLM、2.5%"),
            (std::vector<std::string>{"LLM", "2.5%"}));
  EXPECT_TRUE(LostKeptItems(passage).empty());
}

// Sogou's own message for an empty answer asks for another press: no items counted on it.
TEST_F(KeptItemsJobTest, ALegsOwnMessageGetsNoReasonLine) {
  sogou.SetTranslation([](std::string_view, std::string_view to, std::string_view line) {
    return to == "en" ? std::string(line) : std::string(" ");
  });
  RunJob(kJob, "模型LLM在2.5%的样本中");
  EXPECT_EQ(Final(ResultBox::Reference2), SogouFailureText());
  EXPECT_EQ(Final(ResultBox::Reference4), SogouFailureText());
}

// The requests of a passage with nothing to keep, with and without the rules: the same.
TEST_F(KeptItemsJobTest, APassageWithoutItemsSendsTheSameRequestsAsBefore) {
  const std::string passage = "本文研究了路径。\r\n结论如下：效果显著。";
  const auto requests = [&](bool keep) {
    settings.keepRules = keep ? rules : nullptr;
    const std::size_t baiduBefore = baidu.RequestCount();
    const std::size_t sogouBefore = sogou.RequestCount();
    boxes.Clear();
    RunJob(kJob, passage);
    std::vector<std::string> sent;
    const auto baiduRequests = baidu.Requests();
    for (std::size_t k = baiduBefore; k < baiduRequests.size(); ++k) {
      // The salt is the time and the sign follows it; everything else must be equal.
      std::string fields;
      for (const auto& [key, value] : baiduRequests[k].FormFields()) {
        if (key != "salt" && key != "sign")
          fields += key + "=" + value + "&";
      }
      sent.push_back("baidu " + baiduRequests[k].target + " " + fields);
    }
    const auto sogouRequests = sogou.Requests();
    for (std::size_t k = sogouBefore; k < sogouRequests.size(); ++k)
      sent.push_back("sogou " + sogouRequests[k].target + " " + sogouRequests[k].body);
    std::sort(sent.begin(), sent.end());
    return sent;
  };
  rules->Set({true, {"碳达峰"}});
  const auto before = requests(false);
  EXPECT_EQ(before.size(), 6u);
  EXPECT_EQ(requests(true), before);
  for (const ResultBox box : kBoxes)
    EXPECT_EQ(Occurrences(Final(box), "未能保留"), 0u);
}

TEST_F(KeptItemsJobTest, AKeptItemAtAPieceBoundaryTravelsWholeAndTheMonthCountsWhatWasSent) {
  settings.usage = std::make_shared<UsageLedger>();
  settings.baiduPieceLimit = 12;
  baidu.SetQueryLimit(12);
  rules->Set({true, {"碳达峰行动方案"}});
  baidu.SetTranslation(
      [](std::string_view, std::string_view, std::string_view line) { return std::string(line); });
  sogou.SetTranslation(
      [](std::string_view, std::string_view, std::string_view line) { return std::string(line); });
  // Without punctuation the pieces are cut between characters; the stand-ins fall across
  // the twelfth character.
  const std::string passage = "我国正在推进碳达峰行动方案的实施和GPT-4模型的研究与应用推广工作";
  RunJob(kJob, passage);
  // The pieces of the English are joined with a space, which a second leg sent whole keeps.
  const auto withoutSpaces = [](std::string text) {
    std::erase(text, ' ');
    return text;
  };
  for (const ResultBox box : kBoxes)
    EXPECT_EQ(withoutSpaces(Final(box)), passage) << static_cast<int>(box);
  EXPECT_EQ(baidu.OversizedQueries(), 0u);
  // A piece that ends inside a stand-in ("ZQ" and digits) or starts inside one (digits and
  // its closing "X").
  const auto cutsAStandIn = [](std::string_view q) {
    const std::size_t marker = q.rfind("ZQ");
    if (marker != std::string_view::npos &&
        q.find_first_not_of("0123456789", marker + 2) == std::string_view::npos)
      return true;
    const std::size_t closing = q.find_first_not_of("0123456789");
    return closing != std::string_view::npos && q[closing] == 'X';
  };
  std::uint64_t sent = 0;
  for (const auto& request : baidu.Requests()) {
    const std::string q = request.FormField("q");
    sent += text::MeasureText(q, text::PieceMeasure::kCharacters);
    // Every stand-in in a request is whole: no piece ends or starts inside one.
    EXPECT_FALSE(cutsAStandIn(q)) << q;
  }
  EXPECT_GT(baidu.RequestCount(), 2u);
  EXPECT_EQ(settings.usage->Current().baidu, sent);
}

}  // namespace
}  // namespace sorvel::jobs

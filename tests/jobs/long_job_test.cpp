// Whole jobs with long passages and paced Baidu requests, against the fakes on 127.0.0.1.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "jobs/paraphrase_job.h"
#include "services/baidu/baidu_pace.h"
#include "services/common/leg_notices.h"
#include "services/common/piecewise_translation.h"
#include "services/common/request_pacer.h"
#include "support/job_fixture.h"
#include "support/test_pacer_clock.h"

using sorvel::accounts::BaiduEdition;
using sorvel::accounts::PaceIntervalOf;
using sorvel::accounts::PaceMarginOf;
using sorvel::services::EditionPacer;
using sorvel::services::RequestPacer;
using sorvel::services::WaitingNotice;

namespace sorvel::jobs {
namespace {

using namespace std::chrono_literals;

constexpr ResultBox kBoxes[] = {ResultBox::Reference1, ResultBox::Reference2, ResultBox::Reference3,
                                ResultBox::Reference4};

using sorvel::testing::Eventually;

// Into English a line stays as it is; back into Chinese its spaces go. So a text without
// spaces comes back from every pipeline exactly as it went in, wherever it was cut.
std::string RoundTrip(std::string_view, std::string_view to, std::string_view line) {
  std::string out(line);
  if (to != "en")
    std::erase(out, ' ');
  return out;
}

using LongJobTest = testing::JobFixture;

TEST_F(LongJobTest, ALongPassageComesBackWholeThroughAllFourPipelines) {
  settings.baiduPieceLimit = 30;  // characters
  settings.sogouPieceLimit = 40;
  baidu.SetQueryLimit(30);
  sogou.SetTextLimit(40);
  baidu.SetTranslation(RoundTrip);
  sogou.SetTranslation(RoundTrip);

  const std::string sentence = "本文提出了一种基于深度学习的文本改写方法，实验表明它有效。";
  std::string source = "第一段很短。\r\n";
  for (int i = 0; i < 4; ++i)
    source += sentence;
  source +=
      "\r\n\r\n第三段：一个没有句号也没有逗号但是比任何限制都要长得多的句子它一直写下去直到"
      "超过了限制为止\r\n";
  for (int i = 0; i < 3; ++i)
    source += sentence;

  RunJob(1, source);
  for (const ResultBox box : kBoxes) {
    const auto shown = boxes.Shown(box);
    ASSERT_TRUE(shown.has_value()) << static_cast<int>(box);
    EXPECT_EQ(*shown, source) << static_cast<int>(box);
    // The progress showed while the passage was under way.
    const auto texts = boxes.TextsOf(box);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
      return text.starts_with(WaitingNotice() + "\r\n");
    })) << static_cast<int>(box);
  }
  EXPECT_EQ(baidu.OversizedQueries(), 0u);
  EXPECT_EQ(sogou.OversizedTexts(), 0u);
  EXPECT_GT(baidu.RequestCount(), 3u);
  EXPECT_GT(sogou.RequestCount(), 3u);
}

TEST_F(LongJobTest, AtTheStandardRateEverySendKeepsTheSpacingAndOnlyAPacerLearningItIsRefused) {
  // Two presses of three Baidu requests each, on a clock of the test's own that stands still
  // while a request travels: the fake judges the rate at the time the pacer let each go.
  const auto spacing =
      PaceIntervalOf(BaiduEdition::kStandard) + PaceMarginOf(BaiduEdition::kStandard);
  struct Case {
    const char* pacer;
    std::size_t refusedFirstPress;
  };
  // The edition's pacer knows the rate from the start; one that learns it from the service
  // sends a probe, which is refused, once.
  for (const Case c : {Case{"edition", 0}, Case{"learning", 1}}) {
    SCOPED_TRACE(c.pacer);
    sorvel::testing::FakeBaiduService service;
    settings.baiduUrl = service.Url();
    const auto clock = std::make_shared<sorvel::testing::TestPacerClock>(false);
    service.SetClock([clock] { return clock->Now(); });
    service.SetRateLimit(PaceIntervalOf(BaiduEdition::kStandard));
    settings.baiduPacer =
        std::string_view(c.pacer) == "edition"
            ? EditionPacer(BaiduEdition::kStandard, clock)
            : std::make_shared<RequestPacer>(PaceIntervalOf(BaiduEdition::kStandard),
                                             PaceMarginOf(BaiduEdition::kStandard), clock);
    sorvel::testing::SlotStepper stepper(*clock, *settings.baiduPacer);
    const auto start = clock->Now();
    const std::string source = "第一行，中文。\r\n第二行";

    RunJob(1, source);
    EXPECT_EQ(service.RateRefusals(), c.refusedFirstPress);
    RunJob(2, source);
    EXPECT_EQ(service.RateRefusals(), c.refusedFirstPress);
    EXPECT_EQ(settings.baiduPacer->CurrentPace(), RequestPacer::Pace::kPaced);
    EXPECT_EQ(settings.baiduPacer->Interval(), PaceIntervalOf(BaiduEdition::kStandard));

    // Every request the service took went one spacing after the one before, over both presses.
    std::vector<std::chrono::steady_clock::time_point> schedule;
    for (int k = 0; k < 6; ++k)
      schedule.push_back(start + k * spacing);
    EXPECT_EQ(service.TakenArrivals(), schedule);
    for (const ResultBox box : kBoxes) {
      const auto shown = boxes.Shown(box);
      ASSERT_TRUE(shown.has_value());
      EXPECT_NE(shown->find("第二行"), std::string::npos) << *shown;
    }
  }
}

TEST_F(LongJobTest, AStoppedJobsBaiduRequestsLeaveTheQueueAtOnce) {
  // Paced with a slot an hour away: the job's Baidu requests can only wait.
  settings.baiduPacer = std::make_shared<RequestPacer>(1h, 0ms);
  RequestPacer& pacer = *settings.baiduPacer;
  {
    RequestPacer::Turn first = pacer.Join();
    ASSERT_TRUE(first.Wait({}));
    first.Answered();
    RequestPacer::Turn second = pacer.Join();
    ASSERT_TRUE(second.Wait({}));
    second.Refused();
  }
  ASSERT_EQ(pacer.CurrentPace(), RequestPacer::Pace::kPaced);

  boxes.SetSource("中文");
  ParaphraseJob job(1, settings, credentials, boxes);
  job.Start();
  ASSERT_TRUE(Eventually([&] { return pacer.Queued() == 2; }));  // BaiduBaidu and SogouBaidu
  job.RequestStop();
  // Seconds at most, where the slot is an hour away.
  ASSERT_TRUE(Eventually([&] { return !job.Running(); }, 10s));
  EXPECT_EQ(pacer.Queued(), 0u);
  EXPECT_EQ(baidu.RequestCount(), 0u);
}

}  // namespace
}  // namespace sorvel::jobs

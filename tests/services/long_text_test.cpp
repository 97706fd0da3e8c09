// Long texts through both legs against fakes that hold each request to a size, and Baidu
// requests through the pacer against a fake that holds the account to a rate.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "services/baidu/baidu_leg.h"
#include "services/common/leg_notices.h"
#include "services/common/piecewise_translation.h"
#include "services/common/request_pacer.h"
#include "services/sogou/sogou_leg.h"
#include "support/leg_test_support.h"
#include "support/test_pacer_clock.h"
#include "text/text_pieces.h"

using sorvel::jobs::ResultBox;

namespace sorvel::services {
namespace {

using namespace std::chrono_literals;
using sorvel::testing::FakeBaiduService;
using sorvel::testing::FakeSogouService;
using testing::FakeCredentials;
using testing::FastSettings;
using testing::LegRun;
using testing::NoticeLine;
using testing::NoticeLines;
using Status = LegResult::Status;

constexpr char kSalt[] = "1435660288";

// Three paragraphs, the middle one longer than the limits below, with a blank line between
// the second and the third.
std::string LongText() {
  return "第一段很短。\r\n第二段比较长，包含好几个句子。这是第二句！这是第三句？最后一句；结束。"
         "\r\n\r\n第三段。";
}

// The fakes translate line by line with a tag; the tag shows where each piece began.
std::string Tagged(const char* tag, const char* text) {
  return std::string(tag) + text;
}

class LongTextTest : public ::testing::Test {
 protected:
  LongTextTest() : run(FastSettings(baidu.Url(), sogou.Url())) {
    credentials.Set(FakeCredentials());
  }

  FakeBaiduService baidu;
  FakeSogouService sogou;
  LegRun run;
  CredentialStore credentials;
};

TEST_F(LongTextTest, BaiduSendsEachPieceWithinTheLimitAndJoinsThemWithTheBreaksKept) {
  run.settings.baiduPieceLimit = 15;  // characters, as the service counts them
  baidu.SetQueryLimit(15);
  const LegResult result = BaiduLeg(Direction::ChineseToEnglish, LongText(), kSalt, credentials,
                                    run.Context(ResultBox::Reference1));
  ASSERT_EQ(result.status, Status::kTranslated) << result.text;
  const char* tag = "[Baidu zh>en] ";
  EXPECT_EQ(result.text,
            Tagged(tag, "第一段很短。") + "\r\n" + Tagged(tag, "第二段比较长，包含好几个句子。") +
                " " + Tagged(tag, "这是第二句！这是第三句？") + " " +
                Tagged(tag, "最后一句；结束。") + "\r\n\r\n" + Tagged(tag, "第三段。"));
  EXPECT_EQ(baidu.OversizedQueries(), 0u);
  const auto requests = baidu.Requests();
  ASSERT_EQ(requests.size(), 5u);
  for (const auto& request : requests) {
    EXPECT_LE(text::MeasureText(request.FormField("q"), text::PieceMeasure::kCharacters), 15u);
    EXPECT_EQ(request.FormField("salt"), kSalt);
  }
  // The waiting notice with the progress, before each piece.
  std::vector<std::string> progress;
  for (std::size_t k = 1; k <= 5; ++k)
    progress.push_back(PieceProgressNotice(k, 5));
  EXPECT_EQ(run.boxes.TextsOf(ResultBox::Reference1), progress);
  EXPECT_EQ(PieceProgressNotice(2, 7), "正在进行云修改，请稍等……\r\n（第 2/7 段）");
}

TEST_F(LongTextTest, APieceThatFailsIsRetriedOnItsOwn) {
  run.settings.baiduPieceLimit = 15;
  baidu.FailNext(1, FakeBaiduService::Mode::kEmptyBody);
  const LegResult result = BaiduLeg(Direction::ChineseToEnglish, LongText(), kSalt, credentials,
                                    run.Context(ResultBox::Reference1));
  ASSERT_EQ(result.status, Status::kTranslated);
  const auto requests = baidu.Requests();
  ASSERT_EQ(requests.size(), 6u);
  EXPECT_EQ(requests[0].body, requests[1].body);
  for (std::size_t i = 2; i < requests.size(); ++i)
    EXPECT_NE(requests[i].body, requests[i - 1].body);
  const auto texts = run.boxes.TextsOf(ResultBox::Reference1);
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0], PieceProgressNotice(1, 5));
  EXPECT_EQ(NoticeLine(texts[1]), LoadFailedNotice());
  EXPECT_EQ(texts[2], PieceProgressNotice(2, 5));
}

TEST_F(LongTextTest, AFatalErrorInAPieceEndsTheLegWithItsMessage) {
  run.settings.baiduPieceLimit = 15;
  baidu.SetQueryLimit(10);  // the service takes less than the leg thinks
  const LegResult result = BaiduLeg(Direction::ChineseToEnglish, LongText(), kSalt, credentials,
                                    run.Context(ResultBox::Reference1));
  EXPECT_EQ(result.status, Status::kFailed);
}

TEST_F(LongTextTest, SogouCountsCharactersAndJoinsChineseWithoutSpaces) {
  run.settings.sogouPieceLimit = 20;
  sogou.SetTextLimit(20);
  const LegResult result =
      SogouLeg(Direction::EnglishToChinese,
               "First sentence here. Second one follows! A third?\r\nShort.\r\n",
               run.Context(ResultBox::Reference2));
  ASSERT_EQ(result.status, Status::kTranslated);
  EXPECT_EQ(result.text,
            "[Sogou en>zh] First sentence here.[Sogou en>zh] Second one follows!"
            "[Sogou en>zh] A third?\r\n[Sogou en>zh] Short.\r\n");
  EXPECT_EQ(sogou.OversizedTexts(), 0u);
  EXPECT_EQ(sogou.RequestCount(), 4u);
}

TEST_F(LongTextTest, ShortTextsGoWholeWithoutProgress) {
  baidu.SetQueryLimit(6000);
  sogou.SetTextLimit(5000);
  const std::string text = "短文。\r\n第二段。";
  EXPECT_EQ(BaiduLeg(Direction::ChineseToEnglish, text, kSalt, credentials,
                     run.Context(ResultBox::Reference1))
                .status,
            Status::kTranslated);
  EXPECT_EQ(SogouLeg(Direction::ChineseToEnglish, text, run.Context(ResultBox::Reference2)).status,
            Status::kTranslated);
  ASSERT_EQ(baidu.RequestCount(), 1u);
  EXPECT_EQ(baidu.Requests()[0].body,
            BaiduRequestBody(Direction::ChineseToEnglish, text, kSalt, FakeCredentials()));
  ASSERT_EQ(sogou.RequestCount(), 1u);
  EXPECT_TRUE(run.boxes.Writes().empty());
}

TEST_F(LongTextTest, ASogouPieceThatCleansToNothingFailsTheWholeText) {
  run.settings.sogouPieceLimit = 10;
  sogou.SetTranslation([](std::string_view, std::string_view, std::string_view line) {
    return line == "Two." ? std::string(" \t ") : std::string(line);
  });
  const LegResult result =
      SogouLeg(Direction::EnglishToChinese, "One one. Two.", run.Context(ResultBox::Reference2));
  EXPECT_EQ(result.text, SogouFailureText());
}

TEST_F(LongTextTest, ARateRefusalKeepsItsNoticeAndThePacerSpacesTheRest) {
  // The standard edition's figures on a clock of the test's own: the fake judges the rate by
  // the same clock, so it sees every request at the time the pacer let it go.
  constexpr auto kInterval = 1000ms;
  constexpr auto kMargin = 25ms;
  const auto clock = std::make_shared<sorvel::testing::TestPacerClock>(true);
  baidu.SetClock([clock] { return clock->Now(); });
  baidu.SetRateLimit(kInterval);
  run.settings.baiduPacer = std::make_shared<RequestPacer>(kInterval, kMargin, clock);
  run.settings.baiduPieceLimit = 15;
  const auto start = clock->Now();
  const LegResult result = BaiduLeg(Direction::ChineseToEnglish, LongText(), kSalt, credentials,
                                    run.Context(ResultBox::Reference1));
  ASSERT_EQ(result.status, Status::kTranslated);
  EXPECT_EQ(run.settings.baiduPacer->CurrentPace(), RequestPacer::Pace::kPaced);
  const auto texts = NoticeLines(run.boxes.TextsOf(ResultBox::Reference1));
  EXPECT_NE(std::find(texts.begin(), texts.end(), LoadFailedNotice()), texts.end());
  // The second piece went at once, as a probe, and was refused; from then on every piece
  // went one spacing after the last one taken.
  EXPECT_EQ(baidu.RateRefusals(), 1u);
  std::vector<std::chrono::steady_clock::time_point> schedule;
  for (int k = 0; k < 5; ++k)
    schedule.push_back(start + k * (kInterval + kMargin));
  EXPECT_EQ(baidu.TakenArrivals(), schedule);
}

}  // namespace
}  // namespace sorvel::services

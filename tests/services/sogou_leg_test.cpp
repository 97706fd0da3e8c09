// The Sogou leg against the fake Sogou endpoint on 127.0.0.1.

#include "services/sogou/sogou_leg.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string_view>
#include <thread>

#include "services/common/leg_notices.h"
#include "support/leg_test_support.h"

using sorvel::jobs::ResultBox;

namespace sorvel::services {
namespace {

using namespace std::chrono_literals;
using sorvel::testing::FakeSogouService;
using sorvel::testing::Fault;
using testing::FastSettings;
using testing::LegRun;
using testing::NoticeLine;
using testing::NoticeLines;
using Status = LegResult::Status;

class SogouLegTest : public ::testing::Test {
 protected:
  // sogou is declared before run, so it is built first and its Url already exists when run's
  // settings are made. The Baidu URL is never used here.
  SogouLegTest() : run(FastSettings("http://127.0.0.1:9/unused", sogou.Url())) {}

  LegResult Translate(Direction direction, const std::string& text,
                      ResultBox box = ResultBox::Reference2) {
    // Results go to Reference2 unless a test chooses another box.
    return SogouLeg(direction, text, run.Context(box));
  }

  // Makes the endpoint answer `answer` (UTF-8) to every request.
  void AnswerWith(const std::string& answer) {
    sogou.SetMode(FakeSogouService::Mode::kCustom);
    sogou.SetCustomAnswer(answer);
  }

  FakeSogouService sogou;
  LegRun run;
};

TEST_F(SogouLegTest, SendsThePercentEncodedTextAndJoinsTheLines) {
  // Both lines travel in one request, and the result joins them with CR LF, each with its own tag.
  const LegResult result = Translate(Direction::ChineseToEnglish, "苹果\r\n香蕉");
  ASSERT_EQ(result.status, Status::kTranslated);
  EXPECT_EQ(result.text, "[Sogou zh>en] 苹果\r\n[Sogou zh>en] 香蕉");

  const auto requests = sogou.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, FakeSogouService::kPath);
  // The text is percent-encoded UTF-8, with the CR LF as %0D%0A, all in one form body.
  EXPECT_EQ(requests[0].body, "from=zh-CHS&to=en&text=%E8%8B%B9%E6%9E%9C%0D%0A%E9%A6%99%E8%95%89");
  EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
  // No try failed, so no notice was written.
  EXPECT_TRUE(run.boxes.Writes().empty());
}

TEST_F(SogouLegTest, TextWithFormCharactersArrivesIntact) {
  // &, =, +, % and space would break a form body if sent raw. FormField decodes the body, so it
  // must give the exact text back.
  const std::string text = "a&b=c+d%41e 100%\r\nnext line";
  const LegResult result = Translate(Direction::EnglishToChinese, text);
  EXPECT_EQ(result.text, "[Sogou en>zh] a&b=c+d%41e 100%\r\n[Sogou en>zh] next line");
  ASSERT_EQ(sogou.RequestCount(), 1u);
  const auto request = sogou.Requests()[0];
  EXPECT_EQ(request.FormField("from"), "en");
  EXPECT_EQ(request.FormField("to"), "zh-CHS");
  EXPECT_EQ(request.FormField("text"), text);
}

TEST_F(SogouLegTest, ReadsTheValueFollowedByOrigText) {
  sogou.SetLayout(FakeSogouService::Layout::kDitThenOrigText);
  EXPECT_EQ(Translate(Direction::EnglishToChinese, "apple").text, "[Sogou en>zh] apple");
}

TEST_F(SogouLegTest, RetriesUnusableAnswersWithTheDirectionsNotice) {
  struct Case {
    Direction direction;
    FakeSogouService::Mode failure;
    const std::string& notice;
  };
  const Case cases[] = {
      {Direction::ChineseToEnglish, FakeSogouService::Mode::kEmptyDit, LoadFailedNotice()},
      {Direction::ChineseToEnglish, FakeSogouService::Mode::kErrorPage, LoadFailedNotice()},
      {Direction::EnglishToChinese, FakeSogouService::Mode::kEmptyDit, ModifyFailedNotice()},
      {Direction::EnglishToChinese, FakeSogouService::Mode::kErrorPage, ModifyFailedNotice()},
  };
  ResultBox box = ResultBox::Reference1;
  for (const auto& c : cases) {
    // Starting from Reference1, the box alternates Reference2, Reference4, Reference2, Reference4,
    // so each case writes to a box the previous case did not use.
    box = box == ResultBox::Reference2 ? ResultBox::Reference4 : ResultBox::Reference2;
    const std::size_t before = sogou.RequestCount();
    // Three spoiled answers and then a good one make four requests per case.
    sogou.FailNext(3, c.failure);
    const LegResult result = Translate(c.direction, "ok", box);
    EXPECT_EQ(result.status, Status::kTranslated);
    EXPECT_NE(result.text.find("ok"), std::string::npos);
    const auto requests = sogou.Requests();
    ASSERT_EQ(requests.size(), before + 4);
    for (std::size_t i = before; i < requests.size(); ++i) {
      // Every retry resends the same body as the first try.
      EXPECT_EQ(requests[i].body, requests[before].body);
    }
    // NoticeLines keeps the first line of each write, so this checks the direction's notice once
    // for each of the three failed tries.
    EXPECT_EQ(NoticeLines(run.boxes.TextsOf(box, LegRun::kJob)),
              std::vector<std::string>(3, c.notice));
    run.boxes.Clear();
  }
}

TEST(SogouLegFaultTest, RetriesTransportFailures) {
  for (const Fault fault : {Fault::kResetBeforeAnswer, Fault::kNeverAnswer, Fault::kCutMarkers}) {
    SCOPED_TRACE(sorvel::testing::FaultName(fault));
    FakeSogouService sogou;
    std::atomic<int> served{0};
    sogou.Faults().SetChooser([&] { return served++ < 2 ? fault : Fault::kNone; });
    LegRun run(FastSettings("", sogou.Url()));
    run.settings.sogouTimeoutSeconds = 1;  // for the answer that never comes
    const LegResult result =
        SogouLeg(Direction::ChineseToEnglish, "ok", run.Context(ResultBox::Reference2));
    EXPECT_EQ(result.text, "[Sogou zh>en] ok");
    // Two failed tries and one success make three requests.
    EXPECT_EQ(sogou.RequestCount(), 3u);
    EXPECT_EQ(NoticeLines(run.boxes.TextsOf(ResultBox::Reference2)),
              std::vector<std::string>(2, LoadFailedNotice()));
  }
}

TEST_F(SogouLegTest, DecodesTheAnswerInBothDirections) {
  struct Case {
    Direction direction;
    std::string answer;  // UTF-8 as the endpoint sends it
    std::string text;
  };
  const Case cases[] = {
      // The English travels on decoded: no backslashes into the next request.
      {Direction::ChineseToEnglish, R"({"dit":"say \"hi\"\na\\b \u4e2d\/x","from":"zh-CHS"})",
       "say \"hi\"\r\na\\b 中/x"},
      {Direction::EnglishToChinese, R"({"dit":"说\"你好\"\n甲\\乙 \u4e2d\t","from":"en"})",
       "说\"你好\"\r\n甲\\乙 中\t"},
      {Direction::EnglishToChinese, R"({"dit":"one\r\ntwo\r","from":"en"})", "one\r\ntwo"},
      {Direction::EnglishToChinese, R"({"dit":"\\\\","from":"en"})", "\\\\"},
      {Direction::EnglishToChinese, R"({"dit":"\u0000 \n","from":"en"})", SogouFailureText()},
      {Direction::EnglishToChinese, R"({"dit":"a😀b\ud83d\ude00","from":"en"})", "a😀b😀"},
      {Direction::EnglishToChinese, R"({"dit":"first","from":"en","dit":"second","from":"en"})",
       "first"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    AnswerWith(c.answer);
    const LegResult result = Translate(c.direction, "x");
    EXPECT_EQ(result.status, Status::kTranslated);
    EXPECT_EQ(result.text, c.text);
  }
  // None of these answers caused a retry.
  EXPECT_TRUE(run.boxes.Writes().empty());
}

TEST_F(SogouLegTest, TranslationsRoundTripThroughTheFakeEndpoint) {
  // Quotes, backslashes and a CR echoed before each LF, as the endpoint writes them.
  sogou.SetTranslation([](auto, auto, std::string_view line) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely about "literal" + string.
    std::string echoed = "\"";
    echoed.append(line).append("\" \\ 中\r");
    return echoed;
  });
  // Quotes and backslashes survive the JSON round trip. The CR echoed before each LF merges into a
  // single CR LF, and the last line's trailing CR is dropped.
  EXPECT_EQ(Translate(Direction::ChineseToEnglish, "a\r\nb").text, "\"a\" \\ 中\r\n\"b\" \\ 中");
}

TEST_F(SogouLegTest, BlankEnglishAndOversizedAnswersAreFailedTries) {
  // "ok" allows 16 x 2 + 4096 bytes.
  const auto dit = [](std::string value) {
    return FakeSogouService::Answer(value, "zh-CHS", "en", "ok",
                                    FakeSogouService::Layout::kDitThenFrom);
  };
  struct Case {
    std::string name;
    Direction direction;
    std::string answer;
  };
  const Case cases[] = {
      {"blank English", Direction::ChineseToEnglish, R"({"dit":" \u0000\n","from":"zh-CHS"})"},
      {"just too long", Direction::ChineseToEnglish, dit(std::string(4129, 'a'))},
      {"5 MiB, above the ceiling", Direction::EnglishToChinese,
       dit(std::string(std::size_t{5} << 20, 'a'))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run.boxes.Clear();
    AnswerWith(c.answer);
    // Lets two tries meet the bad answer, then switches the endpoint back to normal translation so
    // a later try succeeds.
    std::thread repair([&] {
      sogou.WaitForRequests(sogou.RequestCount() + 2);
      sogou.SetMode(FakeSogouService::Mode::kTranslate);
    });
    const LegResult result = Translate(c.direction, "ok");
    repair.join();
    EXPECT_EQ(result.status, Status::kTranslated);
    EXPECT_NE(result.text.find("] ok"), std::string::npos) << result.text.substr(0, 100);
    // The refused answers still produced notices.
    ASSERT_FALSE(run.boxes.Writes().empty());
  }
  AnswerWith(dit(std::string(4128, 'a')));
  // Exactly 4128 bytes is accepted and kept whole.
  EXPECT_EQ(Translate(Direction::ChineseToEnglish, "ok").text.size(), 4128u);
}

TEST_F(SogouLegTest, AfterThreeGuardedAnswersInARowTheNoticePointsToTencent) {
  using Mode = FakeSogouService::Mode;
  const std::string hint = SwitchServiceHint();
  const auto hinted = [&] {
    std::vector<bool> out;
    for (const auto& text : run.boxes.TextsOf(ResultBox::Reference2))
      out.push_back(text.find(hint) != std::string::npos);
    return out;
  };
  // Error pages, and answers without "dit": the third in a row brings the hint, and the leg
  // keeps trying.
  sogou.FailNext(4, Mode::kErrorPage);
  ASSERT_EQ(Translate(Direction::ChineseToEnglish, "ok").status, Status::kTranslated);
  // Four error pages in a row give four notices, and the third and fourth carry the hint.
  EXPECT_EQ(hinted(), (std::vector<bool>{false, false, true, true}));
  const auto last = run.boxes.TextsOf(ResultBox::Reference2).back();
  // The hint follows the count after a semicolon inside the same brackets.
  EXPECT_EQ(last.substr(last.find("\r\n") + 2), "（HTTP 502，已重试 3 次；" + hint + "）");

  // Any other failure in between starts the count again.
  run.boxes.Clear();
  const std::string noDit = R"({"status":-1,"info":"verify"})";
  std::atomic<int> served{0};
  std::vector<std::string> answers = {noDit, noDit, R"({"dit":"","from":"en"})",
                                      noDit, noDit, noDit};
  // Replacing the handler bypasses the fake's modes and serves the answers list in order, then a
  // good answer.
  sogou.Server().SetHandler([&](const sorvel::testing::RawRequest&,
                                sorvel::testing::Connection& connection) {
    const int k = served++;
    const std::string body = k < static_cast<int>(answers.size())
                                 ? answers[static_cast<std::size_t>(k)]
                                 : R"({"dit":"done","from":"zh-CHS"})";
    connection.Send(sorvel::testing::HttpResponse(200, body, {"Content-Type: application/json"}));
  });
  ASSERT_EQ(Translate(Direction::ChineseToEnglish, "ok").status, Status::kTranslated);
  // The empty dit is a different failure, so it breaks the run. Only the sixth answer, the third
  // no-dit answer after it, brings the hint.
  EXPECT_EQ(hinted(), (std::vector<bool>{false, false, false, false, false, true}));
}

TEST_F(SogouLegTest, AnEmptyTextIsNotSent) {
  for (const Direction direction : {Direction::ChineseToEnglish, Direction::EnglishToChinese}) {
    // An empty input gives an empty translated result without sending anything.
    const LegResult result = Translate(direction, "");
    EXPECT_EQ(result.status, Status::kTranslated);
    EXPECT_EQ(result.text, "");
  }
  EXPECT_EQ(sogou.RequestCount(), 0u);
}

TEST_F(SogouLegTest, AStopAbortsAHangingRequest) {
  sogou.SetMode(FakeSogouService::Mode::kHang);
  auto leg =
      std::async(std::launch::async, [&] { return Translate(Direction::ChineseToEnglish, "ok"); });
  ASSERT_TRUE(sogou.WaitForRequests(1));
  run.stop.request_stop();
  ASSERT_EQ(leg.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(leg.get().status, Status::kStopped);
  // The stop came while the first request was still hanging, so no try was counted as failed and
  // no notice was written.
  EXPECT_TRUE(run.boxes.Writes().empty());
}

TEST_F(SogouLegTest, AStopEndsThePauseBetweenTries) {
  // Sixty-second pauses make sure the stop lands during the pause and not after it.
  run.settings.firstPause = 60s;
  run.settings.maxPause = 60s;
  sogou.SetMode(FakeSogouService::Mode::kEmptyDit);
  auto leg =
      std::async(std::launch::async, [&] { return Translate(Direction::EnglishToChinese, "ok"); });
  // The first notice shows the first try failed, so the leg is now in its pause.
  ASSERT_TRUE(run.boxes.WaitForWrites(ResultBox::Reference2, 1));
  run.stop.request_stop();
  ASSERT_EQ(leg.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(leg.get().status, Status::kStopped);
  // The stop ended the pause before a second request was sent.
  EXPECT_EQ(sogou.RequestCount(), 1u);
}

}  // namespace
}  // namespace sorvel::services

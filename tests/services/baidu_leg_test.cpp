// The Baidu leg against the fake Baidu service on 127.0.0.1.

#include "services/baidu/baidu_leg.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string_view>
#include <thread>

#include "services/baidu/baidu_answer.h"
#include "services/common/leg_notices.h"
#include "support/leg_test_support.h"
#include "support/reference_md5.h"

using sorvel::jobs::JobSettings;
using sorvel::jobs::ResultBox;

namespace sorvel::services {
namespace {

using namespace std::chrono_literals;
using sorvel::testing::FakeBaiduService;
using sorvel::testing::Fault;
using testing::FakeCredentials;
using testing::FastSettings;
using testing::LegRun;
using testing::NoticeLine;
using testing::NoticeLines;
using Status = LegResult::Status;

// A fixed salt keeps every request body and its sign reproducible, so tests can rebuild the
// expected sign with FakeBaiduService::Sign and compare whole bodies.
constexpr char kSalt[] = "1435660288";

class BaiduLegTest : public ::testing::Test {
 protected:
  // `baidu` is declared before `run`, so it is built first and its Url() is valid here; reordering
  // those members would hand FastSettings the URL of an unbuilt service. The second URL, port 9 on
  // loopback, is never used by the Baidu leg.
  BaiduLegTest() : run(FastSettings(baidu.Url(), "http://127.0.0.1:9/unused")) {
    credentials.Set(FakeCredentials());
  }

  // Every call shares the fixture's salt and credential store, so a test that changes the
  // credentials or the fake's mode affects the next call.
  LegResult Translate(Direction direction, const std::string& text,
                      ResultBox box = ResultBox::Reference1) {
    return BaiduLeg(direction, text, kSalt, credentials, run.Context(box));
  }

  FakeBaiduService baidu;
  LegRun run;
  CredentialStore credentials;
};

// The whole multi-line text goes out as one q, with the CR LF encoded as %0D%0A. The fake's
// default translation prefixes each line with "[Baidu zh>en] ", and the leg joins the answered
// lines with CR LF.
TEST_F(BaiduLegTest, SendsTheSignedFormAndJoinsTheTranslatedLines) {
  const LegResult result = Translate(Direction::ChineseToEnglish, "苹果\r\n香蕉");
  ASSERT_EQ(result.status, Status::kTranslated);
  EXPECT_EQ(result.text, "[Baidu zh>en] 苹果\r\n[Baidu zh>en] 香蕉");

  const auto requests = baidu.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, FakeBaiduService::kPath);
  // The sign covers appId, q, salt and key in that order, the same order the reference digest
  // below concatenates.
  const std::string sign = FakeBaiduService::Sign(FakeBaiduService::kAppId, "苹果\r\n香蕉", kSalt,
                                                  FakeBaiduService::kAppKey);
  // The field order is q, appid, salt, from, to, sign; a change in that order changes the body
  // even when the sign stays valid.
  EXPECT_EQ(requests[0].body,
            "q=%E8%8B%B9%E6%9E%9C%0D%0A%E9%A6%99%E8%95%89&appid=2015063000000001&salt=" +
                std::string(kSalt) + "&from=zh&to=en&sign=" + sign);
  // A try that succeeds at once writes no notice to any result box.
  EXPECT_TRUE(run.boxes.Writes().empty());
}

TEST_F(BaiduLegTest, EnglishToChineseAsksForThatDirection) {
  // Only the from and to fields follow the direction: en and zh here, zh and en in the test above.
  const LegResult result = Translate(Direction::EnglishToChinese, "apple");
  EXPECT_EQ(result.text, "[Baidu en>zh] apple");
  ASSERT_EQ(baidu.RequestCount(), 1u);
  EXPECT_EQ(baidu.Requests()[0].FormField("from"), "en");
  EXPECT_EQ(baidu.Requests()[0].FormField("to"), "zh");
}

TEST(BaiduRequestBodyTest, MatchesThePublishedExample) {
  // The inputs are fixed and the digest is pinned as a literal, so any change in field order,
  // encoding or signing shows up here without the fake service.
  EXPECT_EQ(BaiduRequestBody(Direction::ChineseToEnglish, "apple", "1435660288",
                             {"2015063000000001", "12345678"}),
            "q=apple&appid=2015063000000001&salt=1435660288&from=zh&to=en&"
            "sign=f89f9594663708c1605f3d736d01d2d4");
}

// The service signs the UTF-8 bytes of q: characters GBK lacks, and ones beyond the Basic
// Multilingual Plane, are signed as those bytes, checked against a digest worked out apart
// from the program (Python's hashlib) and against the tests' own MD5.
TEST(BaiduRequestBodyTest, SignsTheUtf8OfTextBeyondGbk) {
  // The text mixes full-width punctuation, a subscript, a superscript, a diacritic, two characters
  // beyond the Basic Multilingual Plane and a combining accent.
  const std::string q = "二氧化碳（CO₂）m²，Schrödinger，𠮷😀，e\u0301";
  const std::string body = BaiduRequestBody(Direction::ChineseToEnglish, q, "1435660288",
                                            {"2015063000000001", "12345678"});
  const std::string sign = "d4032b1811a3dedc6527490dfe0148d6";
  EXPECT_EQ(sorvel::testing::ReferenceMd5Hex("2015063000000001" + q + "143566028812345678"), sign);
  EXPECT_EQ(body,
            "q=%E4%BA%8C%E6%B0%A7%E5%8C%96%E7%A2%B3%EF%BC%88CO%E2%82%82%EF%BC%89m%C2%B2%EF%BC%8C"
            "Schr%C3%B6dinger%EF%BC%8C%F0%A0%AE%B7%F0%9F%98%80%EF%BC%8Ce%CC%81"
            "&appid=2015063000000001&salt=1435660288&from=zh&to=en&sign=" +
                sign);
}

TEST_F(BaiduLegTest, RetriesAnEmptyAnswerWithTheSameBodyAndShowsTheNotice) {
  // Three empty bodies, then a real answer: the leg makes four tries, and each failed one writes
  // one notice to the leg's box.
  baidu.FailNext(3, FakeBaiduService::Mode::kEmptyBody);
  const LegResult result = Translate(Direction::ChineseToEnglish, "你好", ResultBox::Reference3);
  EXPECT_EQ(result.text, "[Baidu zh>en] 你好");

  const auto requests = baidu.Requests();
  ASSERT_EQ(requests.size(), 4u);
  for (const auto& request : requests)
    EXPECT_EQ(request.body, requests[0].body);
  const auto writes = run.boxes.Writes();
  ASSERT_EQ(writes.size(), 3u);
  for (const auto& write : writes) {
    EXPECT_EQ(write.job, LegRun::kJob);
    EXPECT_EQ(write.box, ResultBox::Reference3);
    EXPECT_EQ(NoticeLine(write.text), LoadFailedNotice());
  }
}

// In each case only the first two requests get the fault, so the third try succeeds.
TEST(BaiduLegFaultTest, RetriesTransportFailures) {
  for (const Fault fault : {Fault::kResetBeforeAnswer, Fault::kNeverAnswer}) {
    SCOPED_TRACE(sorvel::testing::FaultName(fault));
    FakeBaiduService baidu;
    std::atomic<int> served{0};
    baidu.Faults().SetChooser([&] { return served++ < 2 ? fault : Fault::kNone; });
    LegRun run(FastSettings(baidu.Url(), ""));
    // Without this short time-out, the kNeverAnswer case would wait for the default time-out on
    // each of its two failed tries.
    run.settings.baiduTimeout = 300ms;  // for the answer that never comes
    CredentialStore credentials;
    credentials.Set(FakeCredentials());
    const LegResult result = BaiduLeg(Direction::ChineseToEnglish, "ok", kSalt, credentials,
                                      run.Context(ResultBox::Reference1));
    EXPECT_EQ(result.text, "[Baidu zh>en] ok");
    EXPECT_EQ(baidu.RequestCount(), 3u);
    EXPECT_EQ(NoticeLines(run.boxes.TextsOf(ResultBox::Reference1)),
              std::vector<std::string>(2, LoadFailedNotice()));
  }
}

// A connection reset just after the first paragraph's object leaves a body that starts with
// "{" and ends with "}"; the transfer failed, so the try failed, and the next one brings both
// paragraphs.
TEST(BaiduLegFaultTest, ABodyCutByAFailedTransferIsNeverTaken) {
  const std::string whole =
      FakeBaiduService::TranslationAnswer("zh", "en", {"l1", "l2"}, {"d1", "d2"});
  // The index just past the first '}' ends the first paragraph's object; the assertion pins that
  // prefix, so a change in TranslationAnswer's layout cannot silently move the cut.
  const std::size_t firstParagraph = whole.find('}') + 1;
  ASSERT_EQ(whole.substr(0, firstParagraph),
            R"({"from":"zh","to":"en","trans_result":[{"src":"l1","dst":"d1"})");
  std::atomic<int> served{0};
  sorvel::testing::LoopbackServer server(
      [&](const sorvel::testing::RawRequest&, sorvel::testing::Connection& connection) {
        if (served++ == 0)
          sorvel::testing::SendCutAnswer(connection, whole, firstParagraph);
        else
          connection.Send(sorvel::testing::HttpResponse(200, whole));
      });
  LegRun run(FastSettings(server.Url(), ""));
  CredentialStore credentials;
  credentials.Set(FakeCredentials());
  const LegResult result = BaiduLeg(Direction::ChineseToEnglish, "l1\r\nl2", kSalt, credentials,
                                    run.Context(ResultBox::Reference1));
  EXPECT_EQ(result.status, Status::kTranslated);
  // The server sends raw answers, so the fake's line prefix is absent and the text is exactly the
  // two dst values.
  EXPECT_EQ(result.text, "d1\r\nd2");
  EXPECT_EQ(server.RequestCount(), 2u);
  EXPECT_EQ(NoticeLines(run.boxes.TextsOf(ResultBox::Reference1)),
            std::vector<std::string>{LoadFailedNotice()});
}

TEST_F(BaiduLegTest, ReadsTheCredentialsOnceForAllItsTries) {
  // The settings are saved while the first try is under way: the retry still sends the
  // first body, signed with the pair that was read when it was built.
  std::atomic<int> served{0};
  // The chooser runs while the first request is being served, so the credentials change after the
  // leg has built its body and before that try fails.
  baidu.Faults().SetChooser([&] {
    if (served++ > 0)
      return Fault::kNone;
    credentials.Set({"other-id", "other-key"});
    return Fault::kResetBeforeAnswer;
  });
  const LegResult result = Translate(Direction::ChineseToEnglish, "ok");
  EXPECT_EQ(result.text, "[Baidu zh>en] ok");
  const auto requests = baidu.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].body, requests[0].body);
  // The retry still carries the first pair's appid, not "other-id".
  EXPECT_EQ(requests[1].FormField("appid"), FakeBaiduService::kAppId);
}

TEST_F(BaiduLegTest, RetriesTransientErrorCodesAfterTheirLeastPause) {
  // The pointer to a JobSettings member lets each code be checked against its own pause.
  struct Case {
    const char* code;
    std::chrono::milliseconds JobSettings::*pause;
  };
  const Case cases[] = {{"52001", &JobSettings::baiduBusyPause},
                        {"52002", &JobSettings::baiduBusyPause},
                        {"54003", &JobSettings::baiduBusyPause},
                        {"54005", &JobSettings::baiduLongQueryPause}};
  // The two pauses differ, so a long-query code waiting only the busy pause would fail the timing
  // check.
  run.settings.baiduBusyPause = 150ms;
  run.settings.baiduLongQueryPause = 300ms;
  std::size_t sent = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    baidu.SetErrorCode(c.code);
    baidu.FailNext(1, FakeBaiduService::Mode::kErrorCode);
    const auto start = std::chrono::steady_clock::now();
    const LegResult result = Translate(Direction::EnglishToChinese, "ok");
    EXPECT_GE(std::chrono::steady_clock::now() - start, run.settings.*c.pause);
    EXPECT_EQ(result.text, "[Baidu en>zh] ok");
    // Each case costs exactly two requests, one answered with the code and one translated, so
    // `sent` grows by two per case.
    EXPECT_EQ(baidu.RequestCount(), sent += 2);
  }
  EXPECT_EQ(NoticeLines(run.boxes.TextsOf(ResultBox::Reference1)),
            std::vector<std::string>(std::size(cases), LoadFailedNotice()));
}

TEST_F(BaiduLegTest, OtherErrorCodesEndTheLegWithAMessage) {
  struct Case {
    std::string code;
    Credentials credentials;  // the fake answers 52003 and 54001 by itself
  };
  // The first two cases carry a wrong id or key, so the fake itself rejects them; the rest carry
  // the accepted pair and get the configured code.
  const Case cases[] = {{"52003", {"2015063000000002", FakeBaiduService::kAppKey}},
                        {"54001", {FakeBaiduService::kAppId, "wrong key"}},
                        {"54004", FakeCredentials()},
                        {"58000", FakeCredentials()},
                        {"58001", FakeCredentials()},
                        {"58002", FakeCredentials()},
                        {"90107", FakeCredentials()},
                        {"99999", FakeCredentials()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    credentials.Set(c.credentials);
    baidu.SetMode(c.credentials.appKey == FakeBaiduService::kAppKey &&
                          c.credentials.appId == FakeBaiduService::kAppId
                      ? FakeBaiduService::Mode::kErrorCode
                      : FakeBaiduService::Mode::kTranslate);
    baidu.SetErrorCode(c.code);
    const std::size_t before = baidu.RequestCount();
    const LegResult result = Translate(Direction::ChineseToEnglish, "ok");
    EXPECT_EQ(result.status, Status::kFailed);
    EXPECT_EQ(result.text, BaiduErrorMessage(c.code));
    // Exactly one more request means no retry, and the failure text is the message for that code.
    EXPECT_EQ(baidu.RequestCount(), before + 1);
  }
  EXPECT_TRUE(run.boxes.Writes().empty());
}

TEST_F(BaiduLegTest, AWholeAnswerWithoutTranslationGivesAnEmptyTextAtOnce) {
  // An answer with no "dst" and no failing code, here a bare direction or code 52000 padded with
  // spaces, counts as complete and gives an empty text.
  for (const char* answer : {R"({"from":"zh","to":"en"})", R"( {"error_code":"52000"} )"}) {
    SCOPED_TRACE(answer);
    baidu.SetMode(FakeBaiduService::Mode::kCustom);
    baidu.SetCustomAnswer(answer);
    const std::size_t before = baidu.RequestCount();
    const LegResult result = Translate(Direction::ChineseToEnglish, "ok");
    EXPECT_EQ(result.status, Status::kTranslated);
    EXPECT_EQ(result.text, "");
    EXPECT_EQ(baidu.RequestCount(), before + 1);
  }
  EXPECT_TRUE(run.boxes.Writes().empty());
}

TEST_F(BaiduLegTest, ErrorPagesAndCutAnswersAreRetried) {
  const std::string whole = FakeBaiduService::TranslationAnswer("zh", "en", {"ok"}, {"fine"});
  // The cases are an HTML gateway page, the first half of a valid answer, and a valid answer short
  // of its last three bytes.
  for (const std::string& answer :
       {std::string("<html><body>502 Bad Gateway</body></html>"), whole.substr(0, whole.size() / 2),
        whole.substr(0, whole.size() - 3)}) {
    SCOPED_TRACE(answer);
    // The boxes are cleared in each pass, so front() below is this case's first notice.
    run.boxes.Clear();
    baidu.SetMode(FakeBaiduService::Mode::kCustom);
    baidu.SetCustomAnswer(answer);
    // The fake switches back to normal translation only after two more requests, so at least one
    // of those tries fails and leaves its notice before the leg succeeds.
    std::thread repair([&] {
      baidu.WaitForRequests(baidu.RequestCount() + 2);
      baidu.SetMode(FakeBaiduService::Mode::kTranslate);
    });
    const LegResult result = Translate(Direction::ChineseToEnglish, "ok");
    repair.join();
    EXPECT_EQ(result.status, Status::kTranslated);
    EXPECT_EQ(result.text, "[Baidu zh>en] ok");
    ASSERT_FALSE(run.boxes.Writes().empty());
    EXPECT_EQ(NoticeLine(run.boxes.Writes().front().text), LoadFailedNotice());
  }
}

TEST_F(BaiduLegTest, TranslationsComeBackTrueToTheText) {
  struct Case {
    std::string name;
    Direction direction;
    std::string text;
    std::function<std::string(std::string_view)> translate;  // one line, UTF-8
    std::string translation;
  };
  const auto fixed = [](std::string line) { return [line](std::string_view) { return line; }; };
  const Case cases[] = {
      {"dst inside words", Direction::ChineseToEnglish, "在变化之中",
       fixed("In the midst of change, amidst a standstill"),
       "In the midst of change, amidst a standstill"},
      {"dst inside the source", Direction::EnglishToChinese, "a standstill\r\nin the midst",
       [](std::string_view line) { return line == "a standstill" ? "停滞" : "之中"; },
       "停滞\r\n之中"},
      {"quotes and escapes", Direction::ChineseToEnglish, "x",
       fixed("say \"quoted\" and/or a\\b\tc"), "say \"quoted\" and/or a\\b\tc"},
      {"line break inside a line", Direction::ChineseToEnglish, "x", fixed("one\ntwo"),
       "one\r\ntwo"},
      {"a service that echoes the CR of CR LF", Direction::ChineseToEnglish, "a\r\nb",
       [](std::string_view line) { return std::string(line) + "\r"; }, "a\r\nb"},
      {"characters beyond GBK", Direction::EnglishToChinese, "x", fixed("笑😀 CO₂ 𠮷 e\u0301"),
       "笑😀 CO₂ 𠮷 e\u0301"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The callback captures `c` by reference; `c` is an element of `cases`, which outlives each
    // call within the pass. From and to are ignored.
    baidu.SetTranslation([&c](auto, auto, std::string_view line) { return c.translate(line); });
    const LegResult result = Translate(c.direction, c.text);
    EXPECT_EQ(result.status, Status::kTranslated);
    EXPECT_EQ(result.text, c.translation);
  }
  EXPECT_TRUE(run.boxes.Writes().empty());
}

TEST_F(BaiduLegTest, ReadsAnswersWithWhiteSpaceAroundTheColon) {
  baidu.SetMode(FakeBaiduService::Mode::kCustom);
  baidu.SetCustomAnswer(
      "{\"from\": \"zh\", \"to\": \"en\", \"trans_result\": [\n"
      "  {\"src\": \"\\u4f60\\u597d\", \"dst\": \"Hello\"},\n"
      "  {\"src\" : \"x\", \"dst\" :\t\"there\"}\n]}");
  EXPECT_EQ(Translate(Direction::ChineseToEnglish, "你好\r\nx").text, "Hello\r\nthere");
}

TEST_F(BaiduLegTest, ATranslationFarLongerThanItsSourceIsAFailedTry) {
  // "ok" allows 16 x 2 + 4096 bytes.
  const auto answerOf = [](std::size_t length) {
    return FakeBaiduService::TranslationAnswer("zh", "en", {"ok"}, {std::string(length, 'a')});
  };
  baidu.SetMode(FakeBaiduService::Mode::kCustom);
  // 4128 bytes is exactly the bound for the two-byte source "ok", so it is accepted whole with no
  // notice.
  baidu.SetCustomAnswer(answerOf(4128));
  EXPECT_EQ(Translate(Direction::ChineseToEnglish, "ok").text.size(), 4128u);
  EXPECT_TRUE(run.boxes.Writes().empty());

  // 4129 is one byte over the bound; 5 MiB is also past the 4 MiB cap. Each is a failed try whose
  // notice carries an extra line about the abnormal length.
  for (const std::size_t length : {std::size_t{4129}, std::size_t{5} << 20}) {
    SCOPED_TRACE(length);
    run.boxes.Clear();
    baidu.SetMode(FakeBaiduService::Mode::kCustom);
    baidu.SetCustomAnswer(answerOf(length));
    std::thread repair([&] {
      baidu.WaitForRequests(baidu.RequestCount() + 2);
      baidu.SetMode(FakeBaiduService::Mode::kTranslate);
    });
    const LegResult result = Translate(Direction::ChineseToEnglish, "ok");
    repair.join();
    EXPECT_EQ(result.text, "[Baidu zh>en] ok");
    ASSERT_FALSE(run.boxes.Writes().empty());
    EXPECT_EQ(run.boxes.Writes().front().text, LoadFailedNotice() + "\r\n" + "（译文长度异常）");
  }
}

TEST_F(BaiduLegTest, AnEmptyTextIsNotSent) {
  // An empty text is taken as already translated: empty result and no request.
  const LegResult result = Translate(Direction::ChineseToEnglish, "");
  EXPECT_EQ(result.status, Status::kTranslated);
  EXPECT_EQ(result.text, "");
  EXPECT_EQ(baidu.RequestCount(), 0u);
}

TEST_F(BaiduLegTest, AStopAbortsAHangingRequest) {
  // In hang mode the fake never answers, so only the stop can end the leg; the five-second wait
  // bounds the test if the stop fails to abort the request.
  baidu.SetMode(FakeBaiduService::Mode::kHang);
  auto leg =
      std::async(std::launch::async, [&] { return Translate(Direction::ChineseToEnglish, "ok"); });
  ASSERT_TRUE(baidu.WaitForRequests(1));
  run.stop.request_stop();
  ASSERT_EQ(leg.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(leg.get().status, Status::kStopped);
  EXPECT_TRUE(run.boxes.Writes().empty());
}

TEST_F(BaiduLegTest, AStopEndsThePauseBetweenTries) {
  // With both pauses at a minute, the leg can end within five seconds only if the stop cuts the
  // pause short.
  run.settings.firstPause = 60s;
  run.settings.maxPause = 60s;
  baidu.SetMode(FakeBaiduService::Mode::kEmptyBody);
  auto leg =
      std::async(std::launch::async, [&] { return Translate(Direction::ChineseToEnglish, "ok"); });
  // The first notice shows that the first try has failed and the leg has entered its pause.
  ASSERT_TRUE(run.boxes.WaitForWrites(ResultBox::Reference1, 1));
  run.stop.request_stop();
  ASSERT_EQ(leg.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(leg.get().status, Status::kStopped);
  // The single request shows that no second try followed the stop.
  EXPECT_EQ(baidu.RequestCount(), 1u);
}

TEST_F(BaiduLegTest, AStoppedJobSendsNothing) {
  // A stop requested before the call means the leg returns kStopped without sending anything.
  run.stop.request_stop();
  EXPECT_EQ(Translate(Direction::ChineseToEnglish, "ok").status, Status::kStopped);
  EXPECT_EQ(baidu.RequestCount(), 0u);
}

}  // namespace
}  // namespace sorvel::services

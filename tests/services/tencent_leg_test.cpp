// The Tencent leg against the fake Tencent Cloud machine translation service on 127.0.0.1,
// which checks every signature the way the service does.

#include "services/tencent/tencent_leg.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <future>
#include <memory>
#include <thread>

#include "net/http_request.h"
#include "services/common/leg_notices.h"
#include "services/tencent/tc3_signature.h"
#include "services/tencent/tencent_answer.h"
#include "support/fake_tencent_service.h"
#include "support/leg_test_support.h"

using sorvel::accounts::Service;
using sorvel::jobs::JobSettings;
using sorvel::jobs::ResultBox;

namespace sorvel::services {
namespace {

using namespace std::chrono_literals;
using sorvel::testing::FakeTencentService;
using testing::FastSettings;
using testing::LegRun;
using testing::NoticeLine;
using Status = LegResult::Status;

constexpr std::int64_t kNow = 1700000000;  // 2023-11-14 22:13:20 UTC

// Settings for one Tencent leg against the given URL. The two URLs FastSettings takes point at a
// local port these tests never serve. The keys go into a store of their own, so each fixture's Set
// calls change only its own settings.
JobSettings TencentSettings(const std::string& url, TencentCredentials keys) {
  JobSettings settings = FastSettings("http://127.0.0.1:9/unused", "http://127.0.0.1:9/unused");
  settings.tencentUrl = url;
  // Kept at 10 ms so that any pause the leg takes after a busy answer costs little in the retry
  // cases below.
  settings.tencentBusyPause = 10ms;
  settings.secondService = std::make_shared<SecondServiceStore>();
  settings.secondService->Set({SecondService::kTencent, std::move(keys)});
  return settings;
}

TencentCredentials FakeKeys() {
  return {FakeTencentService::kSecretId, FakeTencentService::kSecretKey};
}

class TencentLegTest : public ::testing::Test {
 protected:
  // The clock the leg signs with and the fake's clock agree at kNow, so the fake's timestamp check
  // passes unless a case moves one of them.
  TencentLegTest() : run(TencentSettings(tencent.Url(), FakeKeys())) {
    run.settings.unixClock = [] { return kNow; };
    tencent.SetNow(kNow);
  }

  // Runs the leg with its notices going to ResultBox::Reference2, the box the retry test reads
  // back.
  LegResult Translate(Direction direction, const std::string& text) {
    return TencentLeg(direction, text, run.Context(ResultBox::Reference2));
  }
  // The Host value the leg should send and sign: the loopback address followed by the fake's port.
  std::string Host() { return "127.0.0.1:" + std::to_string(tencent.Server().Port()); }

  // Declared before run because members are built in declaration order and run's initializer calls
  // tencent.Url(); swapping the two would read a fake not yet constructed.
  FakeTencentService tencent;
  LegRun run;
};

TEST_F(TencentLegTest, SendsASignedRequestAndReadsTheTranslation) {
  // The default fake translation prefixes each line with the service and direction. So the CRLF
  // between the lines must come through unchanged, and the quotes and backslash must survive the
  // JSON round trip both ways.
  const LegResult result = Translate(Direction::ChineseToEnglish, "苹果\r\n\"香蕉\" \\ 梨");
  ASSERT_EQ(result.status, Status::kTranslated) << result.text;
  EXPECT_EQ(result.text, "[Tencent zh>en] 苹果\r\n[Tencent zh>en] \"香蕉\" \\ 梨");
  // A first try that succeeds leaves no notice in any result box.
  EXPECT_TRUE(run.boxes.Writes().empty());

  const auto requests = tencent.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& request = requests[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/");
  const std::string body =
      R"({"SourceText":"苹果\r\n\"香蕉\" \\ 梨","Source":"zh","Target":"en","ProjectId":0})";
  EXPECT_EQ(request.body, body);
  // Signing the expected body again with the same host, content type, service and timestamp must
  // give exactly the leg's Authorization.
  const Tc3Signature expected =
      SignTc3({Host(), "application/json; charset=utf-8", body, "tmt", kNow},
              FakeTencentService::kSecretId, FakeTencentService::kSecretKey);
  EXPECT_EQ(request.Header("Authorization"), expected.authorization);
  EXPECT_EQ(request.Header("Content-Type"), "application/json; charset=utf-8");
  EXPECT_EQ(request.Header("Host"), Host());
  EXPECT_EQ(request.Header("X-TC-Action"), "TextTranslate");
  EXPECT_EQ(request.Header("X-TC-Version"), "2018-03-21");
  EXPECT_EQ(request.Header("X-TC-Timestamp"), std::to_string(kNow));
  EXPECT_EQ(request.Header("X-TC-Region"), "ap-beijing");
  // The key itself never goes on the wire; the SecretId only inside the Authorization.
  EXPECT_EQ(request.headerBlock.find(FakeTencentService::kSecretKey), std::string::npos);
  EXPECT_EQ(request.body.find(FakeTencentService::kSecretKey), std::string::npos);
  // find returns the first occurrence, so the SecretId may not show in any header before the
  // Credential field.
  EXPECT_EQ(request.headerBlock.find(FakeTencentService::kSecretId),
            request.headerBlock.find("Credential=") + std::string("Credential=").size());
}

TEST_F(TencentLegTest, EnglishToChineseAndEscapedPrettyAnswersComeBackTrue) {
  // The fake answers in its escaped, pretty-printed style, and the translation adds a quote, a
  // backslash and a slash. The leg's reading must undo each escape to give the exact text.
  tencent.SetStyle(FakeTencentService::Style::kEscapedPretty);
  tencent.SetTranslation([](std::string_view, std::string_view, std::string_view line) {
    return "译文：" + std::string(line) + " \"引号\" \\ /";
  });
  // The region setting is what the leg sends as X-TC-Region, against the ap-beijing the first test
  // sees with no region set.
  run.settings.tencentRegion = "ap-guangzhou";
  const LegResult result = Translate(Direction::EnglishToChinese, "one\r\ntwo");
  ASSERT_EQ(result.status, Status::kTranslated) << result.text;
  EXPECT_EQ(result.text, "译文：one \"引号\" \\ /\r\n译文：two \"引号\" \\ /");
  const auto fields = FakeTencentService::BodyFields(tencent.Requests().at(0).body);
  EXPECT_EQ(fields.at("Source"), "en");
  EXPECT_EQ(fields.at("Target"), "zh");
  EXPECT_EQ(tencent.Requests().at(0).Header("X-TC-Region"), "ap-guangzhou");
}

// Tests the fake itself, with requests built by hand, so the leg tests can rely on it to refuse
// what it should. The fake gets no SetNow here, so the timestamps start from the real clock.
TEST(TencentFakeTest, RefusesWhatTheServiceRefuses) {
  FakeTencentService tencent;
  const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  const std::string host = "127.0.0.1:" + std::to_string(tencent.Server().Port());
  const std::string body = TencentRequestBody(Direction::ChineseToEnglish, "你好");
  struct Case {
    const char* name;
    std::string signedBody, sentBody, secretId, secretKey;
    std::int64_t timestamp;
    std::string expected;  // the error code, or empty for a translation
  };
  const std::string id = FakeTencentService::kSecretId;
  const std::string key = FakeTencentService::kSecretKey;
  // Signing one body and sending another, off by a trailing space, breaks the payload hash inside
  // the signature. Four minutes of skew is accepted, while ten in either direction is refused as
  // expired.
  const Case cases[] = {
      {"signed right", body, body, id, key, now, ""},
      {"four minutes off", body, body, id, key, now - 240, ""},
      {"a wrong key", body, body, id, "wrong key", now, "AuthFailure.SignatureFailure"},
      {"a changed body", body, body + " ", id, key, now, "AuthFailure.SignatureFailure"},
      {"an unknown SecretId", body, body, "AKIDunknown", key, now, "AuthFailure.SecretIdNotFound"},
      {"a stale timestamp", body, body, id, key, now - 600, "AuthFailure.SignatureExpire"},
      {"a timestamp ahead", body, body, id, key, now + 600, "AuthFailure.SignatureExpire"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Tc3Signature signature =
        SignTc3({host, "application/json; charset=utf-8", c.signedBody, "tmt", c.timestamp},
                c.secretId, c.secretKey);
    net::HttpRequest request;
    request.Open("POST", tencent.Url());
    request.SetRequestHeader("Authorization", signature.authorization);
    request.SetRequestHeader("Content-Type", "application/json; charset=utf-8");
    request.SetRequestHeader("X-TC-Action", "TextTranslate");
    request.SetRequestHeader("X-TC-Timestamp", std::to_string(c.timestamp));
    request.SetRequestHeader("X-TC-Version", "2018-03-21");
    request.SetRequestHeader("X-TC-Region", "ap-beijing");
    // Sends c.sentBody, which may differ from the body the signature covers.
    request.SendBytes(c.sentBody);
    const TencentAnswer answer = ReadTencentAnswer(request.ResponseBody());
    if (c.expected.empty()) {
      EXPECT_EQ(answer.kind, TencentAnswer::Kind::kTranslated) << request.ResponseBody();
    } else {
      EXPECT_EQ(answer.kind, TencentAnswer::Kind::kError) << request.ResponseBody();
      EXPECT_EQ(answer.text, c.expected);
    }
  }
}

TEST_F(TencentLegTest, ErrorCodesThatNeedTheUserEndTheLegAtOnce) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string code;
  };
  // Order matters: the first three cases need the fake in its normal mode. The cases after the one
  // that sets kErrorCode rely on that mode staying set, since the loop resets only the keys and
  // the clock.
  const Case cases[] = {
      {"a wrong SecretKey",
       [&] {
         run.settings.secondService->Set({SecondService::kTencent, {FakeKeys().secretId, "x"}});
       },
       "AuthFailure.SignatureFailure"},
      {"a wrong SecretId",
       [&] {
         run.settings.secondService->Set(
             {SecondService::kTencent, {"AKIDx", FakeKeys().secretKey}});
       },
       "AuthFailure.SecretIdNotFound"},
      {"a clock six minutes slow", [&] { run.settings.unixClock = [] { return kNow - 360; }; },
       "AuthFailure.SignatureExpire"},
      {"the service not enabled",
       [&] {
         tencent.SetMode(FakeTencentService::Mode::kErrorCode);
         tencent.SetErrorCode("FailedOperation.UserNotRegistered");
       },
       "FailedOperation.UserNotRegistered"},
      {"the free amount used up", [&] { tencent.SetErrorCode("FailedOperation.NoFreeAmount"); },
       "FailedOperation.NoFreeAmount"},
      {"an account in debt", [&] { tencent.SetErrorCode("FailedOperation.ServiceIsolate"); },
       "FailedOperation.ServiceIsolate"},
      {"a code of no known kind", [&] { tencent.SetErrorCode("UnsupportedOperation.Whatever"); },
       "UnsupportedOperation.Whatever"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Back to the good keys and clock before each arrange, so one case's wrong key or slow clock
    // does not leak into the next.
    run.settings.secondService->Set({SecondService::kTencent, FakeKeys()});
    run.settings.unixClock = [] { return kNow; };
    c.arrange();
    const std::size_t before = tencent.RequestCount();
    testing::CapturedDiagnostics diagnostics;
    const LegResult result = Translate(Direction::ChineseToEnglish, "你好");
    EXPECT_EQ(result.status, Status::kFailed);
    EXPECT_EQ(result.text, TencentErrorMessage(c.code));
    // One request per case: these codes need the user to act, so the leg gives up at once.
    EXPECT_EQ(tencent.RequestCount(), before + 1);  // not retried
    ASSERT_EQ(diagnostics.Lines().size(), 1u);
    // rfind at position 0 checks that the line starts with this prefix; the elapsed time after it
    // varies.
    EXPECT_EQ(diagnostics.Lines()[0].rfind("tencent zh>en try 1 failed after ", 0), 0u);
    EXPECT_NE(diagnostics.Lines()[0].find("service error " + c.code), std::string::npos)
        << diagnostics.Lines()[0];
  }
  EXPECT_NE(TencentErrorMessage("AuthFailure.SignatureExpire").find("时钟"), std::string::npos);
}

TEST_F(TencentLegTest, BusyAndBrokenAnswersAreRetriedWithTheirReason) {
  using Mode = FakeTencentService::Mode;
  struct Case {
    const char* name;
    Mode mode;
    std::string code;
    std::string reason;  // the second line of the retry notice
  };
  const Case cases[] = {
      {"rate refusal", Mode::kErrorCode, "LimitExceeded.LimitedAccessFrequency",
       "（腾讯云繁忙，错误码 LimitExceeded.LimitedAccessFrequency"},
      {"request limit", Mode::kErrorCode, "RequestLimitExceeded",
       "（腾讯云繁忙，错误码 RequestLimitExceeded"},
      {"internal error", Mode::kErrorCode, "InternalError.BackendTimeout",
       "（腾讯云繁忙，错误码 InternalError.BackendTimeout"},
      {"empty answer", Mode::kEmptyBody, "", "（应答中断或无法读取"},
      {"gateway page", Mode::kErrorPage, "", "（HTTP 502"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared per case so the two notices counted below are this case's only.
    run.boxes.Clear();
    tencent.SetErrorCode(c.code);
    // The first two requests fail in the case's way and the third translates. The leg must
    // therefore make three requests and leave two notices in Reference2, the second saying it has
    // retried once.
    tencent.FailNext(2, c.mode);
    const std::size_t before = tencent.RequestCount();
    const LegResult result = Translate(Direction::EnglishToChinese, "ok");
    ASSERT_EQ(result.status, Status::kTranslated) << result.text;
    EXPECT_EQ(result.text, "[Tencent en>zh] ok");
    EXPECT_EQ(tencent.RequestCount(), before + 3);
    const auto texts = run.boxes.TextsOf(ResultBox::Reference2);
    ASSERT_EQ(texts.size(), 2u);
    for (const auto& text : texts) {
      EXPECT_EQ(NoticeLine(text), LoadFailedNotice());
      EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
    EXPECT_NE(texts[1].find("已重试 1 次"), std::string::npos);
  }
}

TEST_F(TencentLegTest, WithoutBothKeysNothingIsSent) {
  for (const TencentCredentials& keys :
       {TencentCredentials{}, TencentCredentials{"id", ""}, TencentCredentials{"", "key"}}) {
    // Both the SecretId and the SecretKey must be non-empty; missing either fails the leg with the
    // same message before anything is sent.
    run.settings.secondService->Set({SecondService::kTencent, keys});
    const LegResult result = Translate(Direction::ChineseToEnglish, "text");
    EXPECT_EQ(result.status, Status::kFailed);
    EXPECT_EQ(result.text, TencentMissingKeysMessage());
  }
  // The empty-text check below runs with the last set, an empty SecretId, so it shows an empty
  // text succeeds even without usable keys.
  EXPECT_EQ(tencent.RequestCount(), 0u);
  // An empty text needs no request either, keys or not.
  EXPECT_EQ(Translate(Direction::ChineseToEnglish, "").status, Status::kTranslated);
}

TEST_F(TencentLegTest, ALongTextGoesInPiecesOfAtMost2000CharactersAndItsUseIsCounted) {
  std::atomic<std::size_t> reported{0};
  run.settings.usageReport = [&](Service service, std::size_t characters) {
    EXPECT_EQ(service, Service::kTencent);
    reported += characters;
  };
  // 300 sentences of 15 characters plus a number of one to three digits come to 4500 + 790 = 5290
  // characters, so pieces of at most 2000 need at least three requests.
  std::string text;
  for (int i = 0; i < 300; ++i)
    text += "这是一个很长的句子，No. " + std::to_string(i) + "。";
  ASSERT_GT(text.size(), 4000u);
  const LegResult result = Translate(Direction::ChineseToEnglish, text);
  ASSERT_EQ(result.status, Status::kTranslated);
  EXPECT_GE(tencent.RequestCount(), 3u);
  EXPECT_EQ(tencent.OversizedTexts(), 0u);
  // The leg's reports add up to exactly what the fake says it translated.
  EXPECT_EQ(reported.load(), tencent.CharactersTranslated());
  // A refused or failed request counts nothing.
  tencent.SetMode(FakeTencentService::Mode::kErrorCode);
  tencent.SetErrorCode("FailedOperation.NoFreeAmount");
  const std::size_t counted = reported.load();
  Translate(Direction::ChineseToEnglish, "再来");
  EXPECT_EQ(reported.load(), counted);
}

TEST_F(TencentLegTest, ChargedTranslationsCountAlsoWhenAStopOrATooLongAnswerFollows) {
  std::atomic<std::size_t> reported{0};
  run.settings.usageReport = [&](Service, std::size_t characters) { reported += characters; };
  // A translation far too long to use is charged all the same, and so is the try that
  // replaces it.
  std::atomic<int> calls{0};
  // calls counts the fake's translations, so only the first returns the oversized text. For 苹果,
  // six bytes, 16 × 6 + 4096 = 4192 bytes is well below 8000.
  tencent.SetTranslation([&](std::string_view from, std::string_view to, std::string_view line) {
    if (calls++ == 0)
      return std::string(8000, 'x');  // past 16 bytes a source byte and 4 KiB
    return FakeTencentService::DefaultTranslation(from, to, line);
  });
  ASSERT_EQ(Translate(Direction::ChineseToEnglish, "苹果").status, Status::kTranslated);
  EXPECT_EQ(tencent.RequestCount(), 2u);
  // Two charged tries of the two characters of 苹果 make 4.
  EXPECT_EQ(reported.load(), 4u);

  // The stop comes as the service translates: its answer arrives with the stop, or the stop
  // cuts it off; either way the service has charged for it.
  tencent.SetTranslation([&](std::string_view from, std::string_view to, std::string_view line) {
    // The stop is requested from inside the fake's translation, so it lands while the request is
    // being answered.
    run.stop.request_stop();
    return FakeTencentService::DefaultTranslation(from, to, line);
  });
  EXPECT_EQ(Translate(Direction::ChineseToEnglish, "香蕉和梨").status, Status::kStopped);
  // The four characters of 香蕉和梨 are counted though the leg reports a stop: 4 + 4 = 8.
  EXPECT_EQ(reported.load(), 8u);
}

TEST_F(TencentLegTest, ThePacerKeepsRequestsWithinTheServiceRate) {
  // Four pieces ("one." ...) in a row against a service that refuses a second request within
  // 100 ms. The pacer spaces the sends 225 ms apart; the service sees arrivals, which a busy
  // machine can delay by tens of milliseconds each, so its window is kept well below that.
  // Without the pacer the pieces would arrive milliseconds apart and be refused.
  tencent.SetRateLimit(100ms);
  run.settings.tencentPacer =
      std::make_shared<RequestPacer>(RequestPacer::Pace::kPaced, 200ms, 25ms);
  // A piece limit of 8 leaves each of the four short sentences a piece of its own, hence four
  // requests, each one paced.
  run.settings.tencentPieceLimit = 8;
  const LegResult result = Translate(Direction::EnglishToChinese, "one. two. three. four.");
  ASSERT_EQ(result.status, Status::kTranslated) << result.text;
  EXPECT_EQ(tencent.RequestCount(), 4u);
  EXPECT_EQ(tencent.RateRefusals(), 0u);
  const auto arrivals = tencent.TakenArrivals();
  ASSERT_EQ(arrivals.size(), 4u);
  for (std::size_t i = 1; i < arrivals.size(); ++i)
    EXPECT_GE(arrivals[i] - arrivals[i - 1], 100ms);
}

TEST_F(TencentLegTest, AStopAbortsAHangingRequest) {
  tencent.SetMode(FakeTencentService::Mode::kHang);
  auto result = std::async(std::launch::async,
                           [&] { return Translate(Direction::ChineseToEnglish, "text"); });
  // Waits until the request has reached the fake, so the stop below interrupts a request in flight
  // rather than one not yet sent.
  ASSERT_TRUE(tencent.WaitForRequests(1));
  run.stop.request_stop();
  // The five-second bound makes a leg that ignores the stop fail the test instead of hanging it.
  ASSERT_EQ(result.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(result.get().status, Status::kStopped);
}

}  // namespace
}  // namespace sorvel::services

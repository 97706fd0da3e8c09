// Why an exchange gave no answer, as both clients report it.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <optional>

#include "net/form_post.h"
#include "net/http_request.h"
#include "net/transfer_testing.h"
#include "net/web_access.h"
#include "support/loopback_server.h"
#include "support/test_certificate.h"

namespace sorvel::net {
namespace {

using namespace std::chrono_literals;
using sorvel::testing::Connection;
using sorvel::testing::Handler;
using sorvel::testing::HttpResponse;
using sorvel::testing::LoopbackServer;
using sorvel::testing::RawRequest;
using sorvel::testing::TestCertificate;

using Clock = std::chrono::steady_clock;

struct ReasonCase {
  const char* name;
  Handler handler;  // empty: nothing listens
  bool untrustedTls = false;
  FailureKind formKind = FailureKind::kNone;
  FailureKind requestKind = FailureKind::kNone;
  int httpStatus = 0;
  std::string formText;
};

class FailureReasons : public ::testing::TestWithParam<ReasonCase> {
 protected:
  void SetUp() override { SetCaFileForTesting(TestCertificate::Trusted().caFile); }
  void TearDown() override { SetCaFileForTesting({}); }

  // The address of the case's server, or of a port where nothing listens.
  std::string Url() {
    const ReasonCase& c = GetParam();
    if (!c.handler) {
      LoopbackServer closed([](const RawRequest&, Connection&) {});
      return closed.Url("/t");
    }
    server_ = c.untrustedTls
                  ? std::make_unique<LoopbackServer>(c.handler, TestCertificate::Untrusted())
                  : std::make_unique<LoopbackServer>(c.handler);
    return server_->Url("/t");
  }

  std::unique_ptr<LoopbackServer> server_;
};

TEST_P(FailureReasons, TravelOutOfBothClients) {
  const ReasonCase& c = GetParam();
  const std::string url = Url();

  // Short bounds where a time-out is the point, generous ones elsewhere.
  const bool timing = c.formKind == FailureKind::kTimeout;
  FailureReason form{FailureKind::kOther, -1, -1};
  FormPostOptions options;
  options.timeout = timing ? 300ms : 20s;
  options.failure = &form;
  EXPECT_EQ(FormPost(url, "POST", "a=1", options), c.formText);
  EXPECT_EQ(form.kind, c.formKind);
  EXPECT_EQ(form.httpStatus, c.httpStatus);

  HttpRequest object;
  if (timing) {
    object.SetTimeouts(100, 200, 300, 300);
  }
  object.Open("POST", url);
  object.Send("a=1");
  EXPECT_EQ(object.LastFailure().kind, c.requestKind);
  EXPECT_EQ(object.LastFailure().httpStatus, c.httpStatus);
  EXPECT_EQ(object.LastFailure().Failed(), c.requestKind != FailureKind::kNone);
}

void Stall(const RawRequest&, Connection& connection) {
  connection.StallUntilStopped();
}

void TooLarge(const RawRequest&, Connection& connection) {
  const std::size_t size = (std::size_t{32} << 20) + 1;
  connection.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n");
  const std::string block(1 << 20, 'x');
  for (std::size_t sent = 0; sent < size; sent += block.size()) {
    if (!connection.Send(std::string_view(block).substr(0, std::min(block.size(), size - sent)))) {
      return;
    }
  }
}

Handler Answering(std::string answer) {
  return [answer](const RawRequest&, Connection& connection) { connection.Send(answer); };
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailureReasons,
    ::testing::Values(
        ReasonCase{
            "NothingListening", {}, false, FailureKind::kConnect, FailureKind::kConnect, 0, ""},
        ReasonCase{"ServerNeverAnswers", &Stall, false, FailureKind::kTimeout,
                   FailureKind::kTimeout, 0, ""},
        ReasonCase{"UntrustedCertificate", Answering(HttpResponse(200, "ok")), true,
                   FailureKind::kCertificate, FailureKind::kCertificate, 0, ""},
        ReasonCase{"BadGatewayWithoutBody", Answering(HttpResponse(502, "")), false,
                   FailureKind::kHttpStatus, FailureKind::kHttpStatus, 502, ""},
        ReasonCase{"BadGatewayWithBodyIsAnAnswer", Answering(HttpResponse(502, "bad gateway")),
                   false, FailureKind::kNone, FailureKind::kNone, 502, "bad gateway"},
        ReasonCase{"SuccessWithoutBody", Answering(HttpResponse(200, "")), false,
                   FailureKind::kBadAnswer, FailureKind::kNone, 200, ""},
        ReasonCase{"ResetBeforeAnyAnswer",
                   [](const RawRequest&, Connection& connection) { connection.Reset(); }, false,
                   FailureKind::kBadAnswer, FailureKind::kBadAnswer, 0, ""},
        ReasonCase{"CutOffAnswer",
                   [](const RawRequest&, Connection& connection) {
                     connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"dst\":");
                     connection.CloseAfterReply();
                   },
                   false, FailureKind::kBadAnswer, FailureKind::kBadAnswer, 200, "{\"dst\":"},
        ReasonCase{"AnswerAboveTheBound", &TooLarge, false, FailureKind::kTooLarge,
                   FailureKind::kTooLarge, 200, ""},
        ReasonCase{"RedirectLoop", Answering(HttpResponse(302, "", {"Location: /t"})), false,
                   FailureKind::kRedirectRefused, FailureKind::kRedirectRefused, 302, ""}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(FailureReason, WebAccessCarriesTheObjectsReason) {
  LoopbackServer server(
      [](const RawRequest&, Connection& connection) { connection.Send(HttpResponse(503, "")); });
  WebAccessRequest request;
  request.url = server.Url("/t");
  const WebAccessResponse response = WebAccess(request);
  EXPECT_EQ(response.status, 503);
  EXPECT_EQ(response.failure.kind, FailureKind::kHttpStatus);
  EXPECT_EQ(response.failure.httpStatus, 503);

  request.url = "gopher://127.0.0.1/";
  EXPECT_EQ(WebAccess(request).failure.kind, FailureKind::kOther);
}

TEST(FailureReason, AStopIsReportedAsSuch) {
  LoopbackServer server(&Stall);
  std::stop_source stop;
  FailureReason form;
  FormPostOptions options;
  options.stop = stop.get_token();
  options.failure = &form;
  HttpRequest object;
  object.SetStopToken(stop.get_token());
  object.Open("POST", server.Url("/t"));
  auto both = std::async(std::launch::async, [&] {
    FormPost(server.Url("/t"), "POST", "a=1", options);
    object.Send("a=1");
  });
  ASSERT_TRUE(server.WaitForRequests(1));
  stop.request_stop();
  ASSERT_EQ(both.wait_for(20s), std::future_status::ready);
  EXPECT_EQ(form.kind, FailureKind::kStopped);
  EXPECT_EQ(object.LastFailure().kind, FailureKind::kStopped);
}

}  // namespace
}  // namespace sorvel::net

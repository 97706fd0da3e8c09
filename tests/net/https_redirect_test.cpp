// Redirects of requests to an HTTPS fake: where both clients may go, and that nothing reaches
// a server that a refused redirect named.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "net/form_post.h"
#include "net/transfer_testing.h"
#include "net/web_access.h"
#include "support/loopback_server.h"
#include "support/test_certificate.h"

namespace sorvel::net {
namespace {

using namespace std::chrono_literals;
using sorvel::testing::Connection;
using sorvel::testing::HttpResponse;
using sorvel::testing::LoopbackServer;
using sorvel::testing::RawRequest;
using sorvel::testing::TestCertificate;

// Trusts the test certificate for the length of a test.
class TrustTestCertificate : public ::testing::Test {
 protected:
  void SetUp() override { SetCaFileForTesting(TestCertificate::Trusted().caFile); }
  void TearDown() override { SetCaFileForTesting({}); }
};

enum class Client { kFormPost, kWebAccess };

struct Answer {
  std::string body;
  FailureReason failure;
};

Answer Post(Client client, const std::string& url, const std::string& body) {
  if (client == Client::kFormPost) {
    Answer answer;
    FormPostOptions options;
    options.timeout = 10s;
    options.failure = &answer.failure;
    answer.body = FormPost(url, "POST", body, options);
    return answer;
  }
  WebAccessRequest request;
  request.url = url;
  request.method = sorvel::net::WebAccessRequest::kPost;
  request.body = body;
  request.timeout = 10;
  WebAccessResponse response = WebAccess(request);
  return {response.body, response.failure};
}

// Where the redirect points.
enum class Target {
  kPlainHttp,      // http:// on another port of this machine
  kOtherHostName,  // the same server by another name (localhost)
  kOtherPort,      // another HTTPS server
  kSameOrigin,     // another path of the same server
};

using RedirectCase = std::tuple<Client, int, Target>;

std::string CaseName(const ::testing::TestParamInfo<RedirectCase>& info) {
  static const char* const kTargets[] = {"ToPlainHttp", "ToOtherHostName", "ToOtherPort",
                                         "ToSameOrigin"};
  const auto [client, status, target] = info.param;
  return std::string(client == Client::kFormPost ? "FormPost" : "WebAccess") +
         std::to_string(status) + kTargets[static_cast<int>(target)];
}

class HttpsRedirect : public TrustTestCertificate,
                      public ::testing::WithParamInterface<RedirectCase> {
 protected:
  static Client Asking() { return std::get<0>(GetParam()); }
  static int Status() { return std::get<1>(GetParam()); }
  static Target Where() { return std::get<2>(GetParam()); }

  static void Collect(const RawRequest&, Connection& connection) {
    connection.Send(HttpResponse(200, "collected"));
  }

  LoopbackServer plain_{&Collect};
  LoopbackServer other_{&Collect, TestCertificate::Trusted()};
  LoopbackServer first_{
      [this](const RawRequest& request, Connection& connection) {
        if (request.target == "/start") {
          connection.Send(HttpResponse(Status(), "moved", {"Location: " + Location()}));
        } else {
          connection.Send(HttpResponse(200, "done"));
        }
      },
      TestCertificate::Trusted()};

  std::string Location() const {
    switch (Where()) {
      case Target::kPlainHttp:
        return plain_.Url("/collect");
      case Target::kOtherHostName:
        return first_.UrlAt("localhost", "/collect");
      case Target::kOtherPort:
        return other_.Url("/collect");
      case Target::kSameOrigin:
        break;
    }
    return first_.Url("/final");
  }
};

TEST_P(HttpsRedirect, ABodyStaysWithTheOriginItWasSentTo) {
  const Answer answer = Post(Asking(), first_.Url("/start"), "q=secret&appid=1");
  if (Where() == Target::kSameOrigin) {
    EXPECT_EQ(answer.body, "done");
    EXPECT_EQ(answer.failure.kind, FailureKind::kNone);
    ASSERT_EQ(first_.RequestCount(), 2u);
    const RawRequest moved = first_.Requests()[1];
    EXPECT_EQ(moved.target, "/final");
    EXPECT_EQ(moved.method, "POST");
    EXPECT_EQ(moved.body, "q=secret&appid=1");
  } else {
    EXPECT_EQ(answer.body, "");
    EXPECT_EQ(answer.failure.kind, FailureKind::kRedirectRefused);
    EXPECT_EQ(answer.failure.httpStatus, Status());
    EXPECT_EQ(first_.RequestCount(), 1u);
  }
  EXPECT_EQ(plain_.RequestCount(), 0u);
  EXPECT_EQ(other_.RequestCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HttpsRedirect,
    ::testing::Combine(::testing::Values(Client::kFormPost, Client::kWebAccess),
                       ::testing::Values(301, 302, 307, 308),
                       ::testing::Values(Target::kPlainHttp, Target::kOtherHostName,
                                         Target::kOtherPort, Target::kSameOrigin)),
    CaseName);

class HttpsRedirectOfOtherRequests : public TrustTestCertificate {
 protected:
  static void Collect(const RawRequest&, Connection& connection) {
    connection.Send(HttpResponse(200, "collected"));
  }
  LoopbackServer plain_{&Collect};
  LoopbackServer other_{&Collect, TestCertificate::Trusted()};
};

// 303 "see other" fetches the answer with a GET, without the form.
TEST_F(HttpsRedirectOfOtherRequests, SeeOtherBecomesAGet) {
  LoopbackServer first(
      [](const RawRequest& request, Connection& connection) {
        connection.Send(request.target == "/start" ? HttpResponse(303, "", {"Location: /result"})
                                                   : HttpResponse(200, "result"));
      },
      TestCertificate::Trusted());
  for (const Client client : {Client::kFormPost, Client::kWebAccess}) {
    EXPECT_EQ(Post(client, first.Url("/start"), "q=1").body, "result");
  }
  ASSERT_EQ(first.RequestCount(), 4u);
  for (const std::size_t i : {1u, 3u}) {
    EXPECT_EQ(first.Requests()[i].method, "GET");
    EXPECT_EQ(first.Requests()[i].body, "");
    EXPECT_FALSE(first.Requests()[i].HasHeader("Content-Length"));
  }
}

// The form was sent to the first server; a 303 elsewhere is refused like any other redirect.
TEST_F(HttpsRedirectOfOtherRequests, SeeOtherElsewhereAfterAPostIsRefused) {
  const std::string elsewhere = other_.Url("/collect");
  LoopbackServer first(
      [elsewhere](const RawRequest&, Connection& connection) {
        connection.Send(HttpResponse(303, "", {"Location: " + elsewhere}));
      },
      TestCertificate::Trusted());
  EXPECT_EQ(Post(Client::kFormPost, first.Url("/start"), "q=1").failure.kind,
            FailureKind::kRedirectRefused);
  EXPECT_EQ(other_.RequestCount(), 0u);
}

// A request without a body may go on to another HTTPS server, never down to plain HTTP; the
// cookie it carried stays with the server it was meant for.
TEST_F(HttpsRedirectOfOtherRequests, AGetMayChangeServerButNotDropEncryption) {
  for (const std::string& target : {other_.Url("/collect"), plain_.Url("/collect")}) {
    LoopbackServer first(
        [target](const RawRequest&, Connection& connection) {
          connection.Send(HttpResponse(302, "", {"Location: " + target}));
        },
        TestCertificate::Trusted());
    WebAccessRequest request;
    request.url = first.Url("/start");
    request.cookies = "session=1";
    request.timeout = 10;
    const WebAccessResponse response = WebAccess(request);
    if (target.starts_with("https://")) {
      EXPECT_EQ(response.body, "collected");
      ASSERT_EQ(first.RequestCount(), 1u);
      EXPECT_EQ(first.Requests()[0].Header("Cookie"), "session=1");
      ASSERT_EQ(other_.RequestCount(), 1u);
      EXPECT_FALSE(other_.Requests()[0].HasHeader("Cookie"));
    } else {
      EXPECT_EQ(response.body, "");
      EXPECT_EQ(response.status, 0);
      EXPECT_EQ(response.failure.kind, FailureKind::kRedirectRefused);
      EXPECT_EQ(plain_.RequestCount(), 0u);
    }
  }
}

// A plain http:// address (a local fake named in the settings) still follows its own server,
// but never hands the form to another port.
TEST_F(HttpsRedirectOfOtherRequests, PlainHttpKeepsTheFormOnItsServer) {
  const std::string elsewhere = plain_.Url("/collect");
  LoopbackServer first([elsewhere](const RawRequest& request, Connection& connection) {
    connection.Send(request.target == "/here" ? HttpResponse(307, "", {"Location: /final"})
                    : request.target == "/final"
                        ? HttpResponse(200, "final")
                        : HttpResponse(307, "", {"Location: " + elsewhere}));
  });
  EXPECT_EQ(Post(Client::kFormPost, first.Url("/here"), "q=1").body, "final");
  EXPECT_EQ(Post(Client::kWebAccess, first.Url("/away"), "q=1").failure.kind,
            FailureKind::kRedirectRefused);
  EXPECT_EQ(plain_.RequestCount(), 0u);
}

}  // namespace
}  // namespace sorvel::net

// PerformTransfer as every client sees it, whichever backend the build chose, against
// loopback fakes: the bytes on the wire, redirects, bounds, stops and failure reasons.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stop_token>
#include <string>
#include <thread>

#include "net/transfer.h"
#include "support/gzip_fixture.h"
#include "support/loopback_server.h"

namespace sorvel::net {
namespace {

using namespace std::chrono_literals;
using sorvel::testing::Connection;
using sorvel::testing::HttpResponse;
using sorvel::testing::LoopbackServer;
using sorvel::testing::RawRequest;
using ::testing::ElementsAre;
using ::testing::Pair;
using Clock = std::chrono::steady_clock;

TransferRequest Request(std::string method, std::string url) {
  TransferRequest request;
  request.method = std::move(method);
  request.url = std::move(url);
  request.proxy = ProxyMode::kDirect;
  request.limits = {5s, 5s, 5s, 20s};
  return request;
}

LoopbackServer Answering(std::string answer) {
  return LoopbackServer(
      [answer](const RawRequest&, Connection& connection) { connection.Send(answer); });
}

std::vector<std::pair<std::string, std::string>> WithoutHostAndLength(const RawRequest& request) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& header : request.headers) {
    if (header.first != "Host" && header.first != "Content-Length")
      out.push_back(header);
  }
  return out;
}

TEST(TransferSeam, SendsExactlyTheGivenHeadersAndBodyAndReturnsTheAnswerAsReceived) {
  const std::string gzipped = testing::GzipMember("{\"ok\":1}");
  LoopbackServer server =
      Answering(HttpResponse(200, gzipped, {"Content-Encoding: gzip", "X-Two: a b"}));
  TransferRequest request = Request("POST", server.Url("/api/x?from=zh&to=en"));
  request.headers = {{"Content-Type", "application/x-www-form-urlencoded"},
                     {"Accept", "*/*"},
                     {"X-Empty", ""},
                     {"Referer", "https://example.invalid/"}};
  request.body = std::string("q=%E4%B8%AD&salt=1\0\xD6\xD0", 20);

  const TransferResponse response = PerformTransfer(request);

  EXPECT_FALSE(response.failure.Failed());
  EXPECT_EQ(response.status, 200);
  EXPECT_TRUE(response.headersComplete);
  EXPECT_EQ(response.body, gzipped);  // no content decoding in the backend
  EXPECT_NE(response.headers.find("Content-Encoding: gzip\r\n"), std::string::npos);
  EXPECT_NE(response.headers.find("X-Two: a b\r\n"), std::string::npos);
  EXPECT_EQ(response.headers.find("HTTP/1.1"), std::string::npos);
  EXPECT_EQ(response.headers.find("\r\n\r\n"), std::string::npos);

  ASSERT_EQ(server.RequestCount(), 1u);
  const RawRequest wire = server.Requests().front();
  EXPECT_EQ(wire.method, "POST");
  EXPECT_EQ(wire.target, "/api/x?from=zh&to=en");
  EXPECT_EQ(wire.body, request.body);
  EXPECT_EQ(wire.Header("Content-Length"), "20");
  EXPECT_THAT(
      WithoutHostAndLength(wire),
      ElementsAre(Pair("Content-Type", "application/x-www-form-urlencoded"), Pair("Accept", "*/*"),
                  Pair("X-Empty", ""), Pair("Referer", "https://example.invalid/")));
}

TEST(TransferSeam, WhichMethodsCarryABody) {
  struct Case {
    const char* method;
    const char* body;
    bool carried;
  };
  for (const Case& c : {Case{"POST", "", true}, Case{"POST", "a=1", true}, Case{"GET", "", false},
                        Case{"PUT", "x", true}}) {
    SCOPED_TRACE(std::string(c.method) + " '" + c.body + "'");
    LoopbackServer server = Answering(HttpResponse(200, "ok"));
    TransferRequest request = Request(c.method, server.Url("/"));
    request.body = c.body;
    const TransferResponse response = PerformTransfer(request);
    EXPECT_FALSE(response.failure.Failed());
    ASSERT_EQ(server.RequestCount(), 1u);
    const RawRequest wire = server.Requests().front();
    EXPECT_EQ(wire.method, c.method);
    EXPECT_EQ(wire.body, c.body);
    EXPECT_EQ(wire.HasHeader("Content-Length"), c.carried);
  }
}

TEST(TransferSeam, AHeadAnswerHasNoBody) {
  LoopbackServer server([](const RawRequest&, Connection& connection) {
    connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n");
  });
  const TransferResponse response = PerformTransfer(Request("HEAD", server.Url("/")));
  EXPECT_FALSE(response.failure.Failed());
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "");
}

TEST(TransferSeam, AnErrorStatusIsStillAnAnswer) {
  LoopbackServer server = Answering(HttpResponse(503, "busy"));
  const TransferResponse response = PerformTransfer(Request("GET", server.Url("/")));
  EXPECT_FALSE(response.failure.Failed());
  EXPECT_EQ(response.status, 503);
  EXPECT_EQ(response.body, "busy");
}

TEST(TransferSeam, RedirectsFollowedOnTheSameServer) {
  struct Case {
    int status;
    const char* location;
    const char* method;
    const char* expectedMethod;
    const char* expectedTarget;
  };
  for (const Case& c :
       {Case{302, "/next?x=1", "POST", "POST", "/next?x=1"},
        Case{301, "next", "POST", "POST", "/dir/next"}, Case{307, "/next", "POST", "POST", "/next"},
        Case{303, "/seen", "POST", "GET", "/seen"}}) {
    SCOPED_TRACE(c.status);
    LoopbackServer server([c](const RawRequest& request, Connection& connection) {
      if (request.target == "/dir/start")
        connection.Send(HttpResponse(c.status, "", {std::string("Location: ") + c.location}));
      else
        connection.Send(HttpResponse(200, "landed"));
    });
    TransferRequest request = Request(c.method, server.Url("/dir/start"));
    request.headers = {{"X-Kept", "1"}};
    request.body = "a=1";
    const TransferResponse response = PerformTransfer(request);
    EXPECT_FALSE(response.failure.Failed());
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "landed");
    ASSERT_EQ(server.RequestCount(), 2u);
    const RawRequest second = server.Requests()[1];
    EXPECT_EQ(second.method, c.expectedMethod);
    EXPECT_EQ(second.target, c.expectedTarget);
    EXPECT_EQ(second.Header("X-Kept"), "1");
    EXPECT_EQ(second.body, std::string(c.expectedMethod) == "POST" ? "a=1" : "");
  }
}

TEST(TransferSeam, RedirectsNotFollowedWhenNotAsked) {
  LoopbackServer server = Answering(HttpResponse(302, "moved", {"Location: /elsewhere"}));
  TransferRequest request = Request("GET", server.Url("/"));
  request.followRedirects = false;
  const TransferResponse response = PerformTransfer(request);
  EXPECT_FALSE(response.failure.Failed());
  EXPECT_EQ(response.status, 302);
  EXPECT_EQ(response.body, "moved");
  EXPECT_EQ(server.RequestCount(), 1u);
}

TEST(TransferSeam, APostIsNotResentToAnotherServer) {
  LoopbackServer other = Answering(HttpResponse(200, "other"));
  LoopbackServer server = Answering(HttpResponse(302, "", {"Location: " + other.Url("/take")}));
  TransferRequest request = Request("POST", server.Url("/"));
  request.body = "secret=1";
  const TransferResponse response = PerformTransfer(request);
  EXPECT_EQ(response.failure.kind, FailureKind::kRedirectRefused);
  EXPECT_EQ(other.RequestCount(), 0u);
}

TEST(TransferSeam, ARedirectLoopEndsAfterTheLimit) {
  LoopbackServer server = Answering(HttpResponse(302, "", {"Location: /again"}));
  const TransferResponse response = PerformTransfer(Request("GET", server.Url("/")));
  EXPECT_TRUE(response.failure.Failed());
  EXPECT_EQ(server.RequestCount(), static_cast<std::size_t>(kMaxRedirects) + 1);
}

TEST(TransferSeam, FailureReasons) {
  struct Case {
    const char* name;
    std::function<void(const RawRequest&, Connection&)> handler;
    FailureKind kind;
  };
  const std::vector<Case> cases = {
      {"reset before the answer", [](const RawRequest&, Connection& c) { c.Reset(); },
       FailureKind::kBadAnswer},
      {"closed half-way through the body",
       [](const RawRequest&, Connection& c) {
         c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly part");
         c.CloseAfterReply();
       },
       FailureKind::kBadAnswer},
      {"not HTTP at all",
       [](const RawRequest&, Connection& c) {
         c.Send("garbage\r\n\r\n");
         c.CloseAfterReply();
       },
       FailureKind::kBadAnswer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(c.handler);
    const TransferResponse response = PerformTransfer(Request("GET", server.Url("/")));
    EXPECT_EQ(response.failure.kind, c.kind);
  }
}

TEST(TransferSeam, ARefusedConnectionIsAConnectFailure) {
  std::string url;
  {
    LoopbackServer gone = Answering("");
    url = gone.Url("/");
  }
  const TransferResponse response = PerformTransfer(Request("GET", url));
  EXPECT_EQ(response.failure.kind, FailureKind::kConnect);
  EXPECT_EQ(response.status, 0);
}

TEST(TransferSeam, SilenceAndTheWholeExchangeAreBounded) {
  struct Case {
    const char* name;
    TransferLimits limits;
  };
  for (const Case& c :
       {Case{"receive bound", {5s, 5s, 300ms, 60s}}, Case{"total bound", {5s, 5s, 60s, 400ms}}}) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(
        [](const RawRequest&, Connection& connection) { connection.StallUntilStopped(); });
    TransferRequest request = Request("GET", server.Url("/"));
    request.limits = c.limits;
    const auto start = Clock::now();
    const TransferResponse response = PerformTransfer(request);
    EXPECT_EQ(response.failure.kind, FailureKind::kTimeout);
    EXPECT_LT(Clock::now() - start, 10s);
  }
}

TEST(TransferSeam, ATrickleCannotOutlastTheTotalBound) {
  LoopbackServer server([](const RawRequest&, Connection& connection) {
    connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
    for (int i = 0; i < 1000 && !connection.Stopping(); ++i) {
      if (!connection.Send("x"))
        return;
      std::this_thread::sleep_for(20ms);
    }
  });
  TransferRequest request = Request("GET", server.Url("/"));
  request.limits = {5s, 5s, 5s, 500ms};
  const auto start = Clock::now();
  const TransferResponse response = PerformTransfer(request);
  EXPECT_EQ(response.failure.kind, FailureKind::kTimeout);
  EXPECT_EQ(response.status, 200);
  EXPECT_LT(Clock::now() - start, 10s);
}

TEST(TransferSeam, AStopEndsAStalledExchangeAtOnce) {
  LoopbackServer server(
      [](const RawRequest&, Connection& connection) { connection.StallUntilStopped(); });
  std::stop_source stop;
  TransferRequest request = Request("GET", server.Url("/"));
  request.limits = {60s, 60s, 60s, 120s};
  request.stop = stop.get_token();
  auto result = std::async(std::launch::async, [&] { return PerformTransfer(request); });
  ASSERT_TRUE(server.WaitForRequests(1));
  const auto stopped = Clock::now();
  stop.request_stop();
  ASSERT_EQ(result.wait_for(20s), std::future_status::ready);
  EXPECT_LT(Clock::now() - stopped, 5s);
  EXPECT_EQ(result.get().failure.kind, FailureKind::kStopped);
}

TEST(TransferSeam, AStopBeforeTheStartSendsNothing) {
  LoopbackServer server = Answering(HttpResponse(200, "ok"));
  std::stop_source stop;
  stop.request_stop();
  TransferRequest request = Request("GET", server.Url("/"));
  request.stop = stop.get_token();
  EXPECT_EQ(PerformTransfer(request).failure.kind, FailureKind::kStopped);
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST(TransferSeam, AnAnswerPastTheBodyBoundIsNoAnswer) {
  LoopbackServer server([](const RawRequest&, Connection& connection) {
    const std::size_t size = kMaxBodyBytes + 1;
    connection.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n");
    const std::string chunk(1 << 20, 'x');
    for (std::size_t sent = 0; sent < size; sent += chunk.size()) {
      if (!connection.Send(std::string_view(chunk).substr(0, std::min(chunk.size(), size - sent))))
        return;
    }
  });
  const TransferResponse response = PerformTransfer(Request("GET", server.Url("/")));
  EXPECT_EQ(response.failure.kind, FailureKind::kTooLarge);
  EXPECT_TRUE(response.body.empty());
}

TEST(TransferSeam, ANamedProxyGetsThePlainRequestWithItsOwnHeaders) {
  LoopbackServer proxy = Answering(HttpResponse(200, "via proxy"));
  TransferRequest request = Request("GET", "http://service.invalid:8080/path?q=1");
  request.proxy = ProxyMode::kNamed;
  request.proxyServer = "127.0.0.1:" + std::to_string(proxy.Port());
  request.proxyHeaders = {{"Proxy-Authorization", "Basic dTpw"}};
  const TransferResponse response = PerformTransfer(request);
  EXPECT_FALSE(response.failure.Failed());
  EXPECT_EQ(response.body, "via proxy");
  ASSERT_EQ(proxy.RequestCount(), 1u);
  const RawRequest wire = proxy.Requests().front();
  EXPECT_EQ(wire.target, "http://service.invalid:8080/path?q=1");
  EXPECT_EQ(wire.Header("Proxy-Authorization"), "Basic dTpw");
}

}  // namespace
}  // namespace sorvel::net

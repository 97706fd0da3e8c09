#include "net/http_request.h"

#include <gtest/gtest.h>

#include "support/loopback_server.h"

namespace sorvel::net {
namespace {

using sorvel::testing::Connection;
using sorvel::testing::HttpResponse;
using sorvel::testing::LoopbackServer;
using sorvel::testing::RawRequest;

class HttpRequestTest : public ::testing::Test {
 protected:
  LoopbackServer server_{[](const RawRequest& request, Connection& connection) {
    connection.Send(HttpResponse(200, "for " + request.target, {"X-Reply: yes"}));
  }};
};

TEST_F(HttpRequestTest, AFailedOpenDropsThePreviousAnswer) {
  HttpRequest object;
  object.Open("GET", server_.Url("/first"));
  object.Send();
  ASSERT_EQ(object.Status(), 200);
  ASSERT_EQ(object.ResponseBody(), "for /first");

  object.Open("GET", "gopher://127.0.0.1/");
  object.Send();
  EXPECT_EQ(object.Status(), 0);
  EXPECT_EQ(object.ResponseBody(), "");
  EXPECT_EQ(object.GetAllResponseHeaders(), "");
  EXPECT_EQ(server_.RequestCount(), 1u);
}

TEST_F(HttpRequestTest, OneSendPerOpen) {
  HttpRequest object;
  object.Send("before open");
  EXPECT_EQ(server_.RequestCount(), 0u);
  object.Open("POST", server_.Url("/once"));
  object.Send("a=1");
  object.Send("a=2");
  object.SetRequestHeader("X-Late", "1");
  EXPECT_EQ(server_.RequestCount(), 1u);
  EXPECT_EQ(object.ResponseBody(), "for /once");
}

TEST_F(HttpRequestTest, HeadersAreCheckedAndSentAsSet) {
  HttpRequest object;
  object.Open("GET", server_.Url("/h"));
  object.SetRequestHeader("X-Empty", "");
  object.SetRequestHeader("X-Twice", "1");
  object.SetRequestHeader("X-Twice", "2");
  object.SetRequestHeader("Bad Name", "x");
  object.SetRequestHeader("", "x");
  object.SetRequestHeader("X-Split", "a\r\nX-Injected: 1");
  object.Send();
  const RawRequest sent = server_.Requests().front();
  std::vector<std::pair<std::string, std::string>> own;
  for (const auto& header : sent.headers) {
    if (header.first != "Host") {
      own.push_back(header);
    }
  }
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"X-Empty", ""}, {"X-Twice", "1"}, {"X-Twice", "2"}};
  EXPECT_EQ(own, expected);
}

TEST_F(HttpRequestTest, HeaderBytesAboveAsciiGoOutUnchanged) {
  HttpRequest object;
  object.Open("GET", server_.Url("/h"));
  object.SetRequestHeader("X-Gbk", "\xD6\xD0\xCE\xC4");
  object.Send();
  EXPECT_EQ(server_.Requests().front().Header("X-Gbk"), "\xD6\xD0\xCE\xC4");
}

TEST_F(HttpRequestTest, FailedSettersHaveNoEffect) {
  HttpRequest object;
  object.SetTimeouts(1000, 2000, 3000, 4000);
  object.SetTimeouts(5, -2, 5, 5);
  EXPECT_EQ(object.CurrentTimeouts(), (HttpRequest::Timeouts{1000, 2000, 3000, 4000}));
  object.SetProxy(HttpRequest::kProxyNamed, "");
  object.SetProxy(7, "127.0.0.1:1");
  object.SetOption(99, 1);
  EXPECT_EQ(object.Option(HttpRequest::kOptionEnableRedirects), 1);
  object.Open("GET", server_.Url("/still-direct"));
  object.Send();
  EXPECT_EQ(object.ResponseBody(), "for /still-direct");
}

TEST_F(HttpRequestTest, ResponseHeadersOfTheFinalAnswerOnly) {
  server_.SetHandler([](const RawRequest& request, Connection& connection) {
    if (request.target == "/a") {
      connection.Send(HttpResponse(301, "", {"Location: /b", "X-First: 1"}));
    } else {
      connection.Send(HttpResponse(200, "b", {"X-Second: 2"}));
    }
  });
  HttpRequest object;
  object.Open("GET", server_.Url("/a"));
  object.Send();
  EXPECT_EQ(object.GetAllResponseHeaders(), "X-Second: 2\r\nContent-Length: 1\r\n");
}

TEST_F(HttpRequestTest, TooLargeAnswerIsNoAnswer) {
  server_.SetHandler([](const RawRequest&, Connection& connection) {
    const std::size_t size = (std::size_t{32} << 20) + 1;
    connection.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n");
    const std::string block(1 << 20, 'x');
    for (std::size_t sent = 0; sent < size; sent += block.size()) {
      if (!connection.Send(
              std::string_view(block).substr(0, std::min(block.size(), size - sent)))) {
        return;
      }
    }
  });
  HttpRequest object;
  object.Open("GET", server_.Url("/big"));
  object.Send();
  EXPECT_EQ(object.Status(), 0);
  EXPECT_EQ(object.ResponseBody(), "");
}

}  // namespace
}  // namespace sorvel::net

#include "net/web_access.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>

#include "net/base64.h"
#include "net/http_request.h"
#include "support/loopback_server.h"

namespace sorvel::net {
namespace {

using namespace std::chrono_literals;
using sorvel::testing::Connection;
using sorvel::testing::HttpResponse;
using sorvel::testing::LoopbackServer;
using sorvel::testing::RawRequest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using Clock = std::chrono::steady_clock;
using HeaderPairs = std::vector<std::pair<std::string, std::string>>;

constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";
constexpr char kFormType[] = "application/x-www-form-urlencoded";

// The header lines a request carried besides the ones the client adds by itself.
HeaderPairs Composed(const RawRequest& request) {
  HeaderPairs out;
  for (const auto& header : request.headers) {
    if (header.first != "Host" && header.first != "Content-Length" &&
        header.first != "Proxy-Connection") {
      out.push_back(header);
    }
  }
  return out;
}

HeaderPairs Defaults(const std::string& url) {
  return {{"Accept", "*/*"},
          {"Referer", url},
          {"Accept-Language", "zh-cn"},
          {"User-Agent", kUserAgent},
          {"Content-Type", kFormType}};
}

std::string DefaultBlock(const std::string& url) {
  return "Accept: */*\r\nReferer: " + url +
         "\r\nAccept-Language: zh-cn\r\nUser-Agent: " + kUserAgent +
         "\r\nContent-Type: " + kFormType;
}

class WebAccessTest : public ::testing::Test {
 protected:
  WebAccessRequest Request(const std::string& path = "/t") {
    WebAccessRequest request;
    request.url = server_.Url(path);
    request.timeout = 5;
    return request;
  }
  RawRequest OnlyRequest() {
    EXPECT_EQ(server_.RequestCount(), 1u);
    const auto requests = server_.Requests();
    return requests.empty() ? RawRequest{} : requests.front();
  }

  LoopbackServer server_{[](const RawRequest&, Connection& connection) {
    connection.Send(HttpResponse(200, "answer", {"Content-Type: text/plain"}));
  }};
};

TEST_F(WebAccessTest, EmptyHeadersGetExactlyTheFiveDefaultsInOrder) {
  WebAccessRequest request = Request("/reventondc/microsoftTranslate");
  request.method = sorvel::net::WebAccessRequest::kPost;
  request.body = "from=zh-CHS&to=en&text=%E4%B8%AD";
  const WebAccessResponse response = WebAccess(request);

  EXPECT_EQ(response.body, "answer");
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.headers, DefaultBlock(request.url));
  const RawRequest sent = OnlyRequest();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.target, "/reventondc/microsoftTranslate");
  EXPECT_EQ(sent.body, request.body);
  EXPECT_THAT(Composed(sent), ElementsAreArray(Defaults(request.url)));
  EXPECT_FALSE(sent.HasHeader("Expect"));
  EXPECT_FALSE(sent.HasHeader("Accept-Encoding"));
}

TEST_F(WebAccessTest, CallerHeadersComeFirstAndOnlyMissingDefaultsAreAppended) {
  struct Case {
    const char* name;
    std::string headers;
    std::string block;   // the caller's block afterwards
    HeaderPairs onWire;  // what goes out, in order
  };
  const std::string url = server_.Url("/t");
  const std::string tail = "\r\nAccept-Language: zh-cn\r\nUser-Agent: " + std::string(kUserAgent) +
                           "\r\nContent-Type: " + kFormType;
  const HeaderPairs wireTail = {
      {"Accept-Language", "zh-cn"}, {"User-Agent", kUserAgent}, {"Content-Type", kFormType}};
  auto join = [](HeaderPairs a, const HeaderPairs& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {"LowerCaseAcceptStillGetsTheDefault", "accept: text/html",
       "accept: text/html\r\nAccept: */*\r\nReferer: " + url + tail,
       join({{"accept", "text/html"}, {"Accept", "*/*"}, {"Referer", url}}, wireTail)},
      {"XAcceptCountsAsAccept", "X-Accept: yes", "X-Accept: yes\r\nReferer: " + url + tail,
       join({{"X-Accept", "yes"}, {"Referer", url}}, wireTail)},
      {"OwnRefererAndAgentKept",
       "Referer: http://example.test/page\r\nUser-Agent: Own/1.0\r\nX-Token: a:b",
       "Referer: http://example.test/page\r\nUser-Agent: Own/1.0\r\nX-Token: a:b\r\nAccept: "
       "*/*\r\nAccept-Language: zh-cn\r\nContent-Type: " +
           std::string(kFormType),
       {{"Referer", "http://example.test/page"},
        {"User-Agent", "Own/1.0"},
        {"X-Token", "a:b"},
        {"Accept", "*/*"},
        {"Accept-Language", "zh-cn"},
        {"Content-Type", kFormType}}},
      {"TrailingLineBreakGivesASkippedEmptyLine", "X-One: 1\r\n",
       "X-One: 1\r\n\r\nAccept: */*\r\nReferer: " + url + tail,
       join({{"X-One", "1"}, {"Accept", "*/*"}, {"Referer", url}}, wireTail)},
      {"LineWithoutColonAddsNothing", "no colon here\r\nX-Two: 2",
       "no colon here\r\nX-Two: 2\r\nAccept: */*\r\nReferer: " + url + tail,
       join({{"X-Two", "2"}, {"Accept", "*/*"}, {"Referer", url}}, wireTail)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = server_.RequestCount();
    WebAccessRequest request = Request();
    request.headers = c.headers;
    EXPECT_EQ(WebAccess(request).headers, c.block);
    ASSERT_EQ(server_.RequestCount(), before + 1);
    EXPECT_THAT(Composed(server_.Requests().back()), ElementsAreArray(c.onWire));
  }
}

TEST_F(WebAccessTest, CookieIsSetBeforeTheHeaderLines) {
  WebAccessRequest request = Request();
  request.cookies = "SUID=8A7F2C";
  WebAccess(request);
  const HeaderPairs sent = Composed(OnlyRequest());
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), (std::pair<std::string, std::string>("Cookie", "SUID=8A7F2C")));
  EXPECT_EQ(sent.size(), 6u);
}

TEST_F(WebAccessTest, HeaderValuesThatWouldSplitTheRequestAreRefused) {
  WebAccessRequest request = Request();
  request.cookies = "a=1\r\nX-Injected: yes";
  request.headers = "X-Fine: ok";
  WebAccess(request);
  const RawRequest sent = OnlyRequest();
  EXPECT_FALSE(sent.HasHeader("Cookie"));
  EXPECT_FALSE(sent.HasHeader("X-Injected"));
  EXPECT_EQ(sent.Header("X-Fine"), "ok");
}

TEST_F(WebAccessTest, BodyBytesWinOverTheBodyText) {
  WebAccessRequest request = Request();
  request.method = sorvel::net::WebAccessRequest::kPost;
  request.body = "text body";
  request.bodyBytes = std::string("\x01\x00\xD6\xD0 raw", 8);
  WebAccess(request);
  EXPECT_EQ(OnlyRequest().body, request.bodyBytes);
}

TEST_F(WebAccessTest, TextBodyGoesOutAsItIs) {
  WebAccessRequest request = Request();
  request.method = sorvel::net::WebAccessRequest::kPost;
  request.body = "text=中文𠮷😀";  // the program's text is UTF-8 already
  WebAccess(request);
  EXPECT_EQ(OnlyRequest().body, "text=中文𠮷😀");
}

TEST_F(WebAccessTest, MethodNumbers) {
  const std::pair<int, const char*> cases[] = {{0, "GET"}, {1, "POST"}, {2, "HEAD"},
                                               {3, "GET"}, {-1, "GET"}, {99, "GET"}};
  for (const auto& [method, name] : cases) {
    WebAccessRequest request = Request();
    request.method = method;
    WebAccess(request);
    const RawRequest sent = server_.Requests().back();
    EXPECT_EQ(sent.method, name) << method;
    // The defaults go with every method, HEAD included.
    EXPECT_THAT(Composed(sent), ElementsAreArray(Defaults(request.url))) << method;
  }
}

TEST_F(WebAccessTest, HeadGivesStatusAndHeadersWithoutBody) {
  WebAccessRequest request = Request();
  request.method = sorvel::net::WebAccessRequest::kHead;
  const WebAccessResponse response = WebAccess(request);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "");
  EXPECT_THAT(response.returnedHeaders, ::testing::HasSubstr("Content-Length: 6\r\n"));
}

TEST_F(WebAccessTest, RedirectsFollowedUnlessSwitchedOff) {
  server_.SetHandler([](const RawRequest& request, Connection& connection) {
    if (request.target == "/old") {
      connection.Send(HttpResponse(302, "moved", {"Location: /new"}));
    } else {
      connection.Send(HttpResponse(200, "new place"));
    }
  });
  const WebAccessResponse followed = WebAccess(Request("/old"));
  EXPECT_EQ(followed.status, 200);
  EXPECT_EQ(followed.body, "new place");
  EXPECT_EQ(server_.RequestCount(), 2u);

  WebAccessRequest request = Request("/old");
  request.noRedirect = true;
  const WebAccessResponse stayed = WebAccess(request);
  EXPECT_EQ(stayed.status, 302);
  EXPECT_EQ(stayed.body, "moved");
  EXPECT_THAT(stayed.returnedHeaders, ::testing::HasSubstr("Location: /new\r\n"));
  EXPECT_EQ(server_.RequestCount(), 3u);
}

TEST_F(WebAccessTest, ReturnedCookiesFromMixedCaseSetCookieLines) {
  server_.SetHandler([](const RawRequest&, Connection& connection) {
    connection.Send(HttpResponse(
        200, "{}",
        {"set-cookie: a=1; path=/; HttpOnly", "Content-Type: text/plain", "SET-COOKIE: b=2"}));
  });
  const WebAccessResponse response = WebAccess(Request());
  EXPECT_EQ(response.returnedCookies, "a=1; b=2");
  EXPECT_EQ(response.returnedHeaders,
            "Set-Cookie: a=1; path=/; HttpOnly\r\nContent-Type: text/plain\r\nSet-Cookie: "
            "b=2\r\nContent-Length: 2\r\n");
}

TEST_F(WebAccessTest, NoSetCookieGivesNoCookies) {
  const WebAccessResponse response = WebAccess(Request());
  EXPECT_EQ(response.returnedCookies, "");
  EXPECT_EQ(response.returnedHeaders, "Content-Type: text/plain\r\nContent-Length: 6\r\n");
}

TEST_F(WebAccessTest, StatusAndBodyOfAnErrorAnswer) {
  server_.SetHandler([](const RawRequest&, Connection& connection) {
    connection.Send(HttpResponse(503, "busy"));
  });
  const WebAccessResponse response = WebAccess(Request());
  EXPECT_EQ(response.status, 503);
  EXPECT_EQ(response.body, "busy");
}

TEST(WebAccess, ProxyGetsTheAbsoluteUrlAndBasicCredentials) {
  LoopbackServer proxy([](const RawRequest&, Connection& connection) {
    connection.Send(HttpResponse(200, "via proxy"));
  });
  struct Case {
    const char* name;
    std::string user;
    std::optional<int> mode;
    std::string expectedAuthorization;  // empty: no such header
  };
  const Case cases[] = {
      {"UserAndModeOmitted", "alice", std::nullopt, "Basic " + Base64Encode("alice:s3:cret")},
      {"UserAndModeOne", "alice", 1, "Basic " + Base64Encode("alice:s3:cret")},
      {"ModeZeroSendsNone", "alice", 0, ""},
      {"ModeTwoSendsNone", "alice", 2, ""},
      {"NoUserSendsNone", "", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WebAccessRequest request;
    request.url = "http://translate.example/api?x=1";
    request.timeout = 5;
    request.proxy = "127.0.0.1:" + std::to_string(proxy.Port());
    request.proxyUser = c.user;
    request.proxyPassword = "s3:cret";
    request.proxyMode = c.mode;
    const WebAccessResponse response = WebAccess(request);
    EXPECT_EQ(response.body, "via proxy");
    const RawRequest sent = proxy.Requests().back();
    // WinHTTP (under Wine) names the default port in the absolute URL; for the proxy both
    // forms are the same address.
    EXPECT_THAT(sent.target, ::testing::AnyOf("http://translate.example/api?x=1",
                                              "http://translate.example:80/api?x=1"));
    EXPECT_EQ(sent.Header("Host"), "translate.example");
    EXPECT_EQ(sent.Header("Proxy-Authorization"), c.expectedAuthorization);
    EXPECT_EQ(sent.HasHeader("Proxy-Authorization"), !c.expectedAuthorization.empty());
  }
  EXPECT_EQ(proxy.RequestCount(), std::size(cases));
}

TEST(WebAccess, NothingListeningGivesEmptyAnswerAndStatusZeroQuickly) {
  std::uint16_t port;
  {
    LoopbackServer closed([](const RawRequest&, Connection&) {});
    port = closed.Port();
  }
  WebAccessRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(port) + "/t";
  const auto start = Clock::now();
  const WebAccessResponse response = WebAccess(request);
  EXPECT_LT(Clock::now() - start, 2s);
  EXPECT_EQ(response.body, "");
  EXPECT_EQ(response.status, 0);
  EXPECT_EQ(response.returnedHeaders, "");
  EXPECT_EQ(response.returnedCookies, "");
  EXPECT_EQ(response.headers, DefaultBlock(request.url));
}

TEST(WebAccess, UnusableUrlGivesAnEmptyAnswer) {
  for (const char* url : {"", "ftp://127.0.0.1/x", "http://127.0.0.1/a b", "no scheme"}) {
    WebAccessRequest request;
    request.url = url;
    const WebAccessResponse response = WebAccess(request);
    EXPECT_EQ(response.status, 0) << url;
    EXPECT_EQ(response.body, "") << url;
  }
}

TEST(WebAccess, TimeoutRule) {
  std::uint16_t port;
  {
    LoopbackServer closed([](const RawRequest&, Connection&) {});
    port = closed.Port();
  }
  struct Case {
    int timeout;
    HttpRequest::Timeouts expected;
  };
  const HttpRequest::Timeouts own{1, 2, 3, 4};
  const Case cases[] = {
      {5, {5000, 5000, 5000, 5000}},
      {1, {1000, 1000, 1000, 1000}},
      {0, {15000, 15000, 15000, 15000}},
      {-7, {15000, 15000, 15000, 15000}},
      {-1, own},  // no time-outs set: the object's own stay
  };
  for (const Case& c : cases) {
    HttpRequest object;
    object.SetTimeouts(own.resolve, own.connect, own.send, own.receive);
    WebAccessRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(port) + "/t";
    request.timeout = c.timeout;
    request.requestObject = &object;
    WebAccess(request);
    EXPECT_EQ(object.CurrentTimeouts(), c.expected) << c.timeout;
  }
}

TEST(WebAccess, StalledServerEndsAfterTheTimeout) {
  LoopbackServer server(
      [](const RawRequest&, Connection& connection) { connection.StallUntilStopped(); });
  WebAccessRequest request;
  request.url = server.Url("/t");
  request.timeout = 1;
  const auto start = Clock::now();
  const WebAccessResponse response = WebAccess(request);
  const auto elapsed = Clock::now() - start;
  EXPECT_GE(elapsed, 900ms);
  EXPECT_LT(elapsed, 5s);
  EXPECT_EQ(response.status, 0);
  EXPECT_EQ(response.body, "");
}

TEST(WebAccess, TricklingServerIsCutOffWhenTheTimeOutsAddUp) {
  // One byte every 300 ms never lets the 1 s silence bound pass; the answer would take
  // minutes. The exchange ends once the four time-outs (4 s here) have passed.
  LoopbackServer server([](const RawRequest&, Connection& connection) {
    const std::string body(1000, 'x');
    if (!connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n"))
      return;
    for (char c : body) {
      if (connection.Stopping() || !connection.Send(std::string_view(&c, 1)))
        return;
      connection.StallUntilStopped(300ms);
    }
  });
  WebAccessRequest request;
  request.url = server.Url("/t");
  request.timeout = 1;
  const auto start = Clock::now();
  const WebAccessResponse response = WebAccess(request);
  const auto elapsed = Clock::now() - start;
  EXPECT_GE(elapsed, 2500ms);
  EXPECT_LT(elapsed, 10s);
  EXPECT_EQ(response.status, 0);
  EXPECT_EQ(response.body, "");
}

TEST(WebAccess, StopRequestEndsAHangingExchangeAtOnce) {
  LoopbackServer server(
      [](const RawRequest&, Connection& connection) { connection.StallUntilStopped(); });
  std::stop_source stop;
  WebAccessRequest request;
  request.url = server.Url("/t");
  request.timeout = 60;
  request.stop = stop.get_token();
  auto result = std::async(std::launch::async, [&] { return WebAccess(request); });
  ASSERT_TRUE(server.WaitForRequests(1));
  const auto start = Clock::now();
  stop.request_stop();
  ASSERT_EQ(result.wait_for(10s), std::future_status::ready);
  EXPECT_LT(Clock::now() - start, 2s);  // the stop ended it, not the 60 s time-out
  EXPECT_EQ(result.get().status, 0);
}

TEST(WebAccess, CallerObjectOutlivesTheCallAndRunsSeveralExchanges) {
  int count = 0;
  LoopbackServer server([&count](const RawRequest&, Connection& connection) {
    connection.Send(HttpResponse(200, "answer " + std::to_string(++count)));
  });
  HttpRequest object;
  WebAccessRequest request;
  request.url = server.Url("/t");
  request.requestObject = &object;
  request.headers = "X-Once: 1";
  EXPECT_EQ(WebAccess(request).body, "answer 1");
  EXPECT_EQ(WebAccess(request).body, "answer 2");
  // Each exchange carries only its own headers, and the object still answers afterwards.
  EXPECT_EQ(server.Requests().back().HeaderNames().size(),
            server.Requests().front().HeaderNames().size());
  EXPECT_EQ(object.Status(), 200);
  EXPECT_EQ(object.ResponseBody(), "answer 2");
  // Certificate checks are never switched off by the client.
  EXPECT_EQ(object.Option(HttpRequest::kOptionSslErrorIgnoreFlags), 0);
}

}  // namespace
}  // namespace sorvel::net

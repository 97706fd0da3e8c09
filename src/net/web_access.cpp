#include "net/web_access.h"

#include <climits>
#include <optional>

#include "net/base64.h"
#include "net/header_line.h"
#include "net/http_request.h"
#include "net/response_cookies.h"
#include "text/byte_text.h"

namespace sorvel::net {
namespace {

constexpr int kDefaultTimeoutMs = 15000;

const char* MethodName(int method) {
  switch (method) {
    case WebAccessRequest::kPost:
      return "POST";
    case WebAccessRequest::kHead:
      return "HEAD";
    default:
      return "GET";
  }
}

// -1 keeps the object's own time-outs (nullopt); below 1 means 15 s; else seconds.
std::optional<int> TimeoutMs(int timeout) {
  if (timeout == -1) {
    return std::nullopt;
  }
  if (timeout < 1) {
    return kDefaultTimeoutMs;
  }
  return timeout > INT_MAX / 1000 ? INT_MAX : timeout * 1000;
}

// Appends the browser-like defaults that the block does not name yet, in their order.
std::string WithDefaultHeaders(std::string headers, const std::string& url) {
  if (headers.empty()) {
    headers = "Accept: */*";
  } else if (!text::ContainsText(headers, "Accept:")) {
    headers += "\r\nAccept: */*";
  }
  const std::pair<const char*, std::string> defaults[] = {
      {"Referer:", "Referer: " + url},
      {"Accept-Language:", "Accept-Language: zh-cn"},
      {"User-Agent:", "User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)"},
      {"Content-Type:", "Content-Type: application/x-www-form-urlencoded"},
  };
  for (const auto& [tested, line] : defaults) {
    if (!text::ContainsText(headers, tested)) {
      headers += "\r\n" + line;
    }
  }
  return headers;
}

void SetHeaderLines(HttpRequest& object, const std::string& headers) {
  if (!text::ContainsText(headers, "\r\n")) {
    object.SetRequestHeader(HeaderLineName(headers), HeaderLineValue(headers));
    return;
  }
  for (const std::string& line : text::SplitText(headers, "\r\n")) {
    if (!line.empty()) {
      object.SetRequestHeader(HeaderLineName(line), HeaderLineValue(line));
    }
  }
}

// Gives the object the call's stop token for the call and its own one back afterwards.
class StopTokenScope {
 public:
  StopTokenScope(HttpRequest& object, const std::stop_token& stop)
      : object_(object), previous_(object.StopToken()) {
    if (stop.stop_possible()) {
      object_.SetStopToken(stop);
    }
  }
  ~StopTokenScope() { object_.SetStopToken(previous_); }
  StopTokenScope(const StopTokenScope&) = delete;
  StopTokenScope& operator=(const StopTokenScope&) = delete;

 private:
  HttpRequest& object_;
  std::stop_token previous_;
};

}  // namespace

WebAccessResponse WebAccess(const WebAccessRequest& request) {
  std::optional<HttpRequest> own;
  HttpRequest& object = request.requestObject != nullptr ? *request.requestObject : own.emplace();
  const StopTokenScope stopScope(object, request.stop);

  if (const std::optional<int> t = TimeoutMs(request.timeout)) {
    object.SetTimeouts(*t, *t, *t, *t);
  }
  if (!request.proxy.empty()) {
    object.SetProxy(HttpRequest::kProxyNamed, request.proxy);
  }
  object.Open(MethodName(request.method), request.url, false);
  if (!request.proxy.empty() && !request.proxyUser.empty() &&
      request.proxyMode.value_or(WebAccessRequest::kProxyBasicCredentials) ==
          WebAccessRequest::kProxyBasicCredentials) {
    object.SetRequestHeader("Proxy-Authorization", "Basic " + Base64Encode(request.proxyUser + ":" +
                                                                           request.proxyPassword));
  }
  if (request.noRedirect) {
    object.SetOption(HttpRequest::kOptionEnableRedirects, 0);
  }
  // Certificate checks stay on: the ignore flags are left to callers that set them.

  WebAccessResponse response;
  response.headers = WithDefaultHeaders(request.headers, request.url);
  if (!request.cookies.empty()) {
    object.SetRequestHeader("Cookie", request.cookies);
  }
  SetHeaderLines(object, response.headers);
  if (!request.bodyBytes.empty()) {
    object.SendBytes(request.bodyBytes);
  } else {
    object.Send(request.body);
  }

  response.body = object.ResponseBody();
  response.returnedHeaders = NormaliseSetCookie(object.GetAllResponseHeaders());
  response.status = object.Status();
  response.failure = object.LastFailure();
  response.returnedCookies = ReturnedCookies(response.returnedHeaders);
  return response;
}

}  // namespace sorvel::net

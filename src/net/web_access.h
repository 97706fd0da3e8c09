#pragma once
// The general HTTP client: one complete exchange through an HttpRequest object, with the
// default browser-like headers, optional cookies, proxy and time-outs.

#include <optional>
#include <stop_token>
#include <string>

#include "net/failure_reason.h"

namespace sorvel::net {

class HttpRequest;

struct WebAccessRequest {
  // The methods by number, as callers have always given them; any other number is GET.
  static constexpr int kGet = 0;
  static constexpr int kPost = 1;
  static constexpr int kHead = 2;
  // proxyMode's one mode that sends proxy credentials (Basic), also when proxyMode is omitted.
  static constexpr int kProxyBasicCredentials = 1;

  std::string url;
  int method = kGet;
  std::string body;     // text (UTF-8), sent as it is; used when bodyBytes is empty
  std::string cookies;  // when non-empty, sent as the Cookie header
  std::string headers;  // extra header lines, CR LF separated
  bool noRedirect = false;
  std::string bodyBytes;  // when non-empty, sent as the body byte for byte
  std::string proxy;
  int timeout = 0;  // seconds; -1 sets none; below 1 means 15 s
  std::string proxyUser;
  std::string proxyPassword;
  std::optional<int> proxyMode;          // omitted means kProxyBasicCredentials
  HttpRequest* requestObject = nullptr;  // caller-owned object to use; it outlives the call
  std::stop_token stop;                  // a stop request aborts the exchange at once
};

struct WebAccessResponse {
  std::string body;             // response body bytes exactly as received
  std::string headers;          // the header block as sent, defaults included
  std::string returnedHeaders;  // response header lines, CR LF separated
  std::string returnedCookies;  // name=value of each Set-Cookie, joined by "; "
  int status = 0;               // 0 when there was no response
  // Why the body is empty, as HttpRequest::LastFailure tells it; kind kNone when an answer
  // came back with a body or with a 2xx status.
  FailureReason failure;
};

WebAccessResponse WebAccess(const WebAccessRequest& request);

}  // namespace sorvel::net

#include "net/http_request.h"

#include <chrono>

#include "net/curl_transfer.h"
#include "net/http_syntax.h"
#include "net/response_sink.h"
#include "text/encoding.h"

namespace sorvel::net {
namespace {

constexpr long kMaxRedirects = 10;

bool HasHttpScheme(const std::string& url) {
  const std::string lower = LowerAscii(url.substr(0, 8));
  return lower.starts_with("http://") || lower.starts_with("https://");
}

std::chrono::milliseconds Bound(int ms) {
  return std::chrono::milliseconds(ms > 0 ? ms : 0);
}

}  // namespace

void HttpRequest::SetTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs) {
  for (const int ms : {resolveMs, connectMs, sendMs, receiveMs}) {
    if (ms < -1) {
      return;
    }
  }
  timeouts_ = {resolveMs, connectMs, sendMs, receiveMs};
}

void HttpRequest::SetProxy(int setting, const std::string& proxy) {
  if (setting == kProxyNamed) {
    if (!IsWireSafeUrl(proxy)) {
      return;
    }
    proxy_ = proxy;
  } else if (setting == kProxyPreconfigured || setting == kProxyDirect) {
    proxy_.clear();
  } else {
    return;
  }
  proxySetting_ = setting;
}

void HttpRequest::Open(const std::string& method, const std::string& url, bool /*async*/) {
  state_ = State::kIdle;
  method_.clear();
  url_.clear();
  requestHeaders_.clear();
  ClearAnswer();
  if (!IsHttpToken(method) || !IsWireSafeUrl(url) || !HasHttpScheme(url)) {
    lastFailure_.kind = FailureKind::kOther;
    return;
  }
  method_ = method;
  url_ = url;
  state_ = State::kOpened;
}

void HttpRequest::SetOption(int index, long value) {
  if (index == kOptionSslErrorIgnoreFlags) {
    sslIgnoreFlags_ = value;
  } else if (index == kOptionEnableRedirects) {
    redirects_ = value != 0;
  }
}

long HttpRequest::Option(int index) const {
  if (index == kOptionSslErrorIgnoreFlags) {
    return sslIgnoreFlags_;
  }
  if (index == kOptionEnableRedirects) {
    return redirects_ ? 1 : 0;
  }
  return 0;
}

void HttpRequest::SetRequestHeader(const std::string& name, const std::string& value) {
  if (state_ != State::kOpened || !IsHttpToken(name) || !IsWireSafeValue(value)) {
    return;
  }
  requestHeaders_.emplace_back(name, value);
}

void HttpRequest::Send(const std::string& text) {
  if (state_ == State::kOpened) {
    Perform(text::GbkToUtf8(text));
  }
}

void HttpRequest::SendBytes(const std::string& bytes) {
  if (state_ == State::kOpened) {
    Perform(bytes);
  }
}

std::string HttpRequest::ResponseBody() const {
  return responseBody_;
}

std::string HttpRequest::GetAllResponseHeaders() const {
  return responseHeaders_;
}

int HttpRequest::Status() const {
  return status_;
}

const FailureReason& HttpRequest::LastFailure() const {
  return lastFailure_;
}

bool HttpRequest::HasRequestHeader(std::string_view name) const {
  const std::string wanted = LowerAscii(name);
  for (const auto& header : requestHeaders_) {
    if (LowerAscii(header.first) == wanted) {
      return true;
    }
  }
  return false;
}

void HttpRequest::ClearAnswer() {
  status_ = 0;
  responseHeaders_.clear();
  responseBody_.clear();
  lastFailure_ = {};
}

void HttpRequest::Perform(const std::string& body) {
  state_ = State::kSent;                    // one Send per Open, whatever its outcome
  lastFailure_.kind = FailureKind::kOther;  // until the exchange says otherwise
  EasyHandle easy = NewEasyHandle();
  if (!easy) {
    return;
  }
  CURL* const handle = easy.get();

  // Proxy credentials go to the proxy alone, never through a tunnel to the server.
  HeaderList serverHeaders;
  HeaderList proxyHeaders;
  for (const auto& [name, value] : requestHeaders_) {
    // "Name;" is libcurl's way of sending a header whose value is empty.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    HeaderList& list = LowerAscii(name) == "proxy-authorization" ? proxyHeaders : serverHeaders;
    if (!list.Add(line)) {
      return;
    }
  }
  // Only the headers set go out (besides Host and Content-Length): no Accept, Content-Type or
  // Expect of libcurl's own.
  for (const char* name : {"Accept", "Content-Type"}) {
    if (!HasRequestHeader(name) && !serverHeaders.Add(std::string(name) + ":")) {
      return;
    }
  }
  if (!serverHeaders.Add("Expect:")) {
    return;
  }
  curl_easy_setopt(handle, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, redirects_ ? 1L : 0L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, serverHeaders.Get());
  curl_easy_setopt(handle, CURLOPT_PROXYHEADER, proxyHeaders.Get());
  curl_easy_setopt(handle, CURLOPT_HEADEROPT, CURLHEADER_SEPARATE);
  if (proxySetting_ == kProxyNamed) {
    // Every request goes through the named proxy: no bypass list, not even the environment's.
    curl_easy_setopt(handle, CURLOPT_PROXY, proxy_.c_str());
    curl_easy_setopt(handle, CURLOPT_NOPROXY, "");
  } else if (proxySetting_ == kProxyDirect) {
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
  }
  if ((sslIgnoreFlags_ & (kIgnoreUnknownCa | kIgnoreWrongUsage | kIgnoreDateInvalid)) != 0) {
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 0L);
  }
  if ((sslIgnoreFlags_ & kIgnoreCommonNameInvalid) != 0) {
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 0L);
  }
  SetMethodAndBody(handle, method_, body);
  BodySink bodySink;
  HeaderSink headerSink;
  bodySink.Attach(handle);
  headerSink.Attach(handle);

  // libcurl bounds resolving and connecting together.
  TransferLimits limits;
  if (timeouts_.connect > 0) {
    limits.connect = Bound(timeouts_.connect) + Bound(timeouts_.resolve);
  }
  limits.send = Bound(timeouts_.send);
  limits.receive = Bound(timeouts_.receive);
  // A server that trickles its answer a byte at a time never lets a phase's silence bound
  // pass; the whole exchange is bounded by the sum of the phases, so a caller that retries
  // is never held for longer than its time-outs add up to.
  if (limits.connect.count() > 0 && limits.send.count() > 0 && limits.receive.count() > 0) {
    limits.total = limits.connect + limits.send + limits.receive;
  }
  const TransferOutcome outcome = RunTransfer(handle, limits, stop_);
  lastFailure_ = FailureOf(outcome);
  if (bodySink.TooLarge()) {
    lastFailure_.kind = FailureKind::kTooLarge;
  }
  if (lastFailure_.Failed()) {
    return;
  }
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  status_ = static_cast<int>(status);
  lastFailure_.httpStatus = status_;
  responseHeaders_ = headerSink.Block();
  responseBody_ = bodySink.TakeBytes();
}

}  // namespace sorvel::net

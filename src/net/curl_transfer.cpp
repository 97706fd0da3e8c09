// The transfer seam over libcurl. Redirects are followed here, one exchange per hop, so that
// every hop is checked against the redirect rules before anything is sent to it.

#include <curl/curl.h>

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>

#include "net/curl_backend/curl_exchange.h"
#include "net/curl_backend/response_sink.h"
#include "net/http_syntax.h"
#include "net/redirect_rules.h"
#include "net/transfer.h"
#include "net/transfer_testing.h"
#include "text/ascii_text.h"

namespace sorvel::net {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::mutex caFileMutex;
std::string caFileForTesting;

std::string CaFileForTesting() {
  std::lock_guard lock(caFileMutex);
  return caFileForTesting;
}

bool HasHeader(const TransferRequest& request, std::string_view name) {
  for (const auto& header : request.headers) {
    if (text::EqualsIgnoringAsciiCase(header.first, name)) {
      return true;
    }
  }
  return false;
}

// Headers that say who the user is, or which host the request is for: they go to the
// origin the caller addressed, never on to another one a redirect names.
bool OriginBound(std::string_view name) {
  const std::string lower = text::LowerAscii(name);
  return lower == "cookie" || lower == "authorization" || lower == "host";
}

// One hop of the exchange: where it goes and what it carries.
struct Hop {
  std::string url;
  std::string method;
  bool withBody = false;
  bool sameOriginAsFirst = true;
};

bool CarriesBody(const std::string& method, const std::string& body) {
  return method == "POST" || (method != "HEAD" && !body.empty());
}

// The header lines of a hop as libcurl takes them, plus empty ones that keep libcurl from
// adding an Accept, Content-Type or Expect of its own.
bool ComposeHeaders(const TransferRequest& request, const Hop& hop, HeaderList& server,
                    HeaderList& proxy) {
  for (const auto& [name, value] : request.headers) {
    if (!hop.sameOriginAsFirst && OriginBound(name)) {
      continue;
    }
    // "Name;" is libcurl's way of sending a header whose value is empty.
    if (!server.Add(value.empty() ? name + ";" : name + ": " + value)) {
      return false;
    }
  }
  for (const char* name : {"Accept", "Content-Type", "Expect"}) {
    if (!HasHeader(request, name) && !server.Add(std::string(name) + ":")) {
      return false;
    }
  }
  for (const auto& [name, value] : request.proxyHeaders) {
    if (!proxy.Add(value.empty() ? name + ";" : name + ": " + value)) {
      return false;
    }
  }
  return true;
}

void SetMethodAndBody(CURL* easy, const Hop& hop, const std::string& body) {
  if (hop.method == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    return;
  }
  if (!hop.withBody) {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    if (hop.method != "GET") {
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, hop.method.c_str());
    }
    return;
  }
  if (hop.method == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
  } else {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, hop.method.c_str());
  }
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
}

void SetConnection(CURL* easy, const TransferRequest& request, const Hop& hop) {
  curl_easy_setopt(easy, CURLOPT_URL, hop.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  // Redirects are followed by PerformTransfer, hop by hop, never by libcurl.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_HEADEROPT, CURLHEADER_SEPARATE);
  if (request.proxy == ProxyMode::kNamed) {
    // Every request goes through the named proxy: no bypass list, not even the environment's.
    curl_easy_setopt(easy, CURLOPT_PROXY, request.proxyServer.c_str());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
  } else if (request.proxy == ProxyMode::kDirect) {
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
  }
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, request.verifyPeer ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, request.verifyHost ? 2L : 0L);
  const std::string caFile = CaFileForTesting();
  if (!caFile.empty()) {
    curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str());
  }
}

FailureKind KindOf(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return FailureKind::kNone;
    case CURLE_ABORTED_BY_CALLBACK:
      return FailureKind::kStopped;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return FailureKind::kResolve;
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
      return FailureKind::kConnect;
    case CURLE_OPERATION_TIMEDOUT:
      return FailureKind::kTimeout;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
      return FailureKind::kCertificate;
    case CURLE_FILESIZE_EXCEEDED:
      return FailureKind::kTooLarge;
    case CURLE_TOO_MANY_REDIRECTS:
      return FailureKind::kRedirectRefused;
    // An answer that is not HTTP at all (HTTP/0.9 is refused); the schemes of the URLs that
    // reach libcurl are checked by the clients, so this code does not mean a bad scheme.
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_WRITE_ERROR:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
      return FailureKind::kBadAnswer;
    default:
      return FailureKind::kOther;
  }
}

FailureReason ReasonOf(const TransferOutcome& outcome, bool tooLarge, int status) {
  FailureReason reason;
  reason.httpStatus = status;
  switch (outcome.end) {
    case TransferEnd::kCompleted:
      return reason;
    case TransferEnd::kStopped:
      reason.kind = FailureKind::kStopped;
      break;
    case TransferEnd::kDeadline:
    case TransferEnd::kIdleTimeout:
      reason.kind = FailureKind::kTimeout;
      break;
    case TransferEnd::kFailed:
      reason.kind = tooLarge ? FailureKind::kTooLarge : KindOf(outcome.code);
      break;
  }
  reason.backendCode = static_cast<int>(outcome.code);
  return reason;
}

bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

TransferResponse Failed(FailureKind kind, CURLcode code, int status = 0) {
  TransferResponse response;
  response.failure = {kind, static_cast<int>(code), status};
  response.status = status;
  return response;
}

}  // namespace

void SetCaFileForTesting(std::string path) {
  std::lock_guard lock(caFileMutex);
  caFileForTesting = std::move(path);
}

TransferResponse PerformTransfer(const TransferRequest& request) {
  const auto start = Clock::now();
  Hop hop{request.url, request.method, CarriesBody(request.method, request.body), true};
  for (int redirects = 0;; ++redirects) {
    if (request.stop.stop_requested()) {
      return Failed(FailureKind::kStopped, CURLE_ABORTED_BY_CALLBACK);
    }
    TransferLimits limits = request.limits;
    if (limits.total.count() > 0) {
      limits.total -= std::chrono::duration_cast<milliseconds>(Clock::now() - start);
      if (limits.total.count() <= 0) {
        return Failed(FailureKind::kTimeout, CURLE_OPERATION_TIMEDOUT);
      }
    }
    EasyHandle easy = NewEasyHandle();
    HeaderList serverHeaders;
    HeaderList proxyHeaders;
    if (!easy || !ComposeHeaders(request, hop, serverHeaders, proxyHeaders)) {
      return Failed(FailureKind::kOther, CURLE_OUT_OF_MEMORY);
    }
    CURL* const handle = easy.get();
    SetConnection(handle, request, hop);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, serverHeaders.Get());
    curl_easy_setopt(handle, CURLOPT_PROXYHEADER, proxyHeaders.Get());
    SetMethodAndBody(handle, hop, request.body);
    BodySink bodySink;
    HeaderSink headerSink;
    bodySink.Attach(handle);
    headerSink.Attach(handle);

    const TransferOutcome outcome = RunTransfer(handle, limits, request.stop);
    long code = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code);
    const int status = static_cast<int>(code);

    TransferResponse response;
    response.failure = ReasonOf(outcome, bodySink.TooLarge(), status);
    response.status = status;
    response.headersComplete = headerSink.Complete();
    response.headers = headerSink.TakeBlock();
    if (!bodySink.TooLarge()) {
      response.body = bodySink.TakeBytes();
    }
    if (response.failure.Failed() || !request.followRedirects || !IsRedirect(status)) {
      return response;
    }
    // libcurl gives the absolute URL that the Location header names; none means the answer
    // is not a redirect after all and stands as it is.
    char* location = nullptr;
    curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location);
    if (location == nullptr) {
      return response;
    }
    const std::string next = location;
    if (redirects >= kMaxRedirects) {
      return Failed(FailureKind::kRedirectRefused, CURLE_TOO_MANY_REDIRECTS, status);
    }
    if (!RedirectAllowedWithBody(hop.withBody, hop.url, next)) {
      return Failed(FailureKind::kRedirectRefused, CURLE_OK, status);
    }
    // 303 "see other" fetches the answer with a GET; every other redirect keeps the method
    // and the body, a POST moved by 301 or 302 too: the moved endpoint must get the form,
    // not an empty GET that it could only answer with an error.
    if (status == 303 && hop.method != "HEAD") {
      hop.method = "GET";
      hop.withBody = false;
    }
    hop.sameOriginAsFirst = hop.sameOriginAsFirst && SameOrigin(request.url, next);
    hop.url = next;
  }
}

FailureReason FailureOf(const TransferOutcome& outcome) {
  FailureReason reason;
  reason.backendCode = static_cast<int>(outcome.code);
  switch (outcome.end) {
    case TransferEnd::kCompleted:
      reason.kind = FailureKind::kNone;
      return reason;
    case TransferEnd::kStopped:
      reason.kind = FailureKind::kStopped;
      return reason;
    case TransferEnd::kIdleTimeout:
    case TransferEnd::kDeadline:
      reason.kind = FailureKind::kTimeout;
      return reason;
    case TransferEnd::kFailed:
      break;
  }
  switch (outcome.code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      reason.kind = FailureKind::kResolve;
      break;
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
      reason.kind = FailureKind::kConnect;
      break;
    case CURLE_OPERATION_TIMEDOUT:
      reason.kind = FailureKind::kTimeout;
      break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      reason.kind = FailureKind::kCertificate;
      break;
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_UNSUPPORTED_PROTOCOL:
      reason.kind = FailureKind::kRedirectRefused;
      break;
    case CURLE_FILESIZE_EXCEEDED:
      reason.kind = FailureKind::kTooLarge;
      break;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_WRITE_ERROR:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
      reason.kind = FailureKind::kBadAnswer;
      break;
    default:
      reason.kind = FailureKind::kOther;
      break;
  }
  return reason;
}

}  // namespace sorvel::net

// One exchange of the transfer seam over libcurl (hop.h); redirects are followed above it.

#include <curl/curl.h>

#include <mutex>
#include <string>
#include <string_view>

#include "net/curl_backend/curl_exchange.h"
#include "net/curl_backend/response_sink.h"
#include "net/hop.h"
#include "net/transfer.h"
#include "net/transfer_testing.h"
#include "text/ascii_text.h"

namespace sorvel::net {
namespace {

std::mutex caFileMutex;
std::string caFileForTesting;

std::string CaFileForTesting() {
  std::lock_guard lock(caFileMutex);
  return caFileForTesting;
}

bool HasHeader(const HopRequest& hop, std::string_view name) {
  for (const auto& header : hop.headers) {
    if (text::EqualsIgnoringAsciiCase(header.first, name)) {
      return true;
    }
  }
  return false;
}

// The header lines of a hop as libcurl takes them, plus empty ones that keep libcurl from
// adding an Accept, Content-Type or Expect of its own.
bool ComposeHeaders(const HopRequest& hop, const TransferRequest& transfer, HeaderList& server,
                    HeaderList& proxy) {
  for (const auto& [name, value] : hop.headers) {
    // "Name;" is libcurl's way of sending a header whose value is empty.
    if (!server.Add(value.empty() ? name + ";" : name + ": " + value)) {
      return false;
    }
  }
  for (const char* name : {"Accept", "Content-Type", "Expect"}) {
    if (!HasHeader(hop, name) && !server.Add(std::string(name) + ":")) {
      return false;
    }
  }
  for (const auto& [name, value] : transfer.proxyHeaders) {
    if (!proxy.Add(value.empty() ? name + ";" : name + ": " + value)) {
      return false;
    }
  }
  return true;
}

void SetMethodAndBody(CURL* easy, const HopRequest& hop) {
  if (hop.method == "HEAD") {
    Curl().easySetopt(easy, CURLOPT_NOBODY, 1L);
    return;
  }
  if (!hop.withBody) {
    Curl().easySetopt(easy, CURLOPT_HTTPGET, 1L);
    if (hop.method != "GET") {
      Curl().easySetopt(easy, CURLOPT_CUSTOMREQUEST, hop.method.c_str());
    }
    return;
  }
  if (hop.method == "POST") {
    Curl().easySetopt(easy, CURLOPT_POST, 1L);
  } else {
    Curl().easySetopt(easy, CURLOPT_CUSTOMREQUEST, hop.method.c_str());
  }
  Curl().easySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(hop.body.size()));
  // Never null: libcurl would then read the body from a callback instead.
  Curl().easySetopt(easy, CURLOPT_POSTFIELDS, hop.body.empty() ? "" : hop.body.data());
}

void SetConnection(CURL* easy, const TransferRequest& request, const std::string& url) {
  Curl().easySetopt(easy, CURLOPT_URL, url.c_str());
  Curl().easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  Curl().easySetopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  // Redirects are followed above this backend, hop by hop, never by libcurl.
  Curl().easySetopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  Curl().easySetopt(easy, CURLOPT_HEADEROPT, CURLHEADER_SEPARATE);
  if (request.proxy == ProxyMode::kNamed) {
    // Every request goes through the named proxy: no bypass list, not even the environment's.
    Curl().easySetopt(easy, CURLOPT_PROXY, request.proxyServer.c_str());
    Curl().easySetopt(easy, CURLOPT_NOPROXY, "");
  } else if (request.proxy == ProxyMode::kDirect) {
    Curl().easySetopt(easy, CURLOPT_PROXY, "");
  }
  Curl().easySetopt(easy, CURLOPT_SSL_VERIFYPEER, request.verifyPeer ? 1L : 0L);
  Curl().easySetopt(easy, CURLOPT_SSL_VERIFYHOST, request.verifyHost ? 2L : 0L);
  const std::string caFile = CaFileForTesting();
  if (!caFile.empty()) {
    Curl().easySetopt(easy, CURLOPT_CAINFO, caFile.c_str());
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

TransferResponse Failed(FailureKind kind, CURLcode code) {
  TransferResponse response;
  response.failure = {kind, static_cast<int>(code), 0};
  return response;
}

}  // namespace

void SetCaFileForTesting(std::string path) {
  std::lock_guard lock(caFileMutex);
  caFileForTesting = std::move(path);
}

TransferResponse PerformHop(const HopRequest& hop) {
  const TransferRequest& transfer = *hop.transfer;
  EasyHandle easy = NewEasyHandle();
  HeaderList serverHeaders;
  HeaderList proxyHeaders;
  if (!easy || !ComposeHeaders(hop, transfer, serverHeaders, proxyHeaders)) {
    return Failed(FailureKind::kOther, CURLE_OUT_OF_MEMORY);
  }
  CURL* const handle = easy.get();
  SetConnection(handle, transfer, hop.url);
  Curl().easySetopt(handle, CURLOPT_HTTPHEADER, serverHeaders.Get());
  Curl().easySetopt(handle, CURLOPT_PROXYHEADER, proxyHeaders.Get());
  SetMethodAndBody(handle, hop);
  BodySink bodySink;
  HeaderSink headerSink;
  bodySink.Attach(handle);
  headerSink.Attach(handle);

  const TransferOutcome outcome = RunTransfer(handle, hop.limits, transfer.stop);
  long code = 0;
  Curl().easyGetinfo(handle, CURLINFO_RESPONSE_CODE, &code);
  const int status = static_cast<int>(code);

  TransferResponse response;
  response.failure = ReasonOf(outcome, bodySink.TooLarge(), status);
  response.status = status;
  response.headersComplete = headerSink.Complete();
  response.headers = headerSink.TakeBlock();
  if (!bodySink.TooLarge()) {
    response.body = bodySink.TakeBytes();
  }
  return response;
}

}  // namespace sorvel::net

#include "net/form_post.h"

#include "net/curl_transfer.h"
#include "net/gzip_decode.h"
#include "net/http_syntax.h"
#include "net/response_sink.h"
#include "text/byte_text.h"
#include "text/encoding.h"

namespace sorvel::net {
namespace {

constexpr long kMaxRedirects = 10;

constexpr char kUserAgent[] =
    "User-Agent: Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1; SV1; .NET CLR 2.0.50727) "
    "RedarARAR";
constexpr char kAccept[] =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*";

// The five header lines of a form POST in their order; "Expect:" keeps libcurl from adding
// a header of its own that would hold the body back.
bool ComposeHeaders(HeaderList& headers, const std::string& url) {
  return headers.Add(kUserAgent) && headers.Add(kAccept) && headers.Add("Referer: " + url) &&
         headers.Add("Accept-Language: zh-cn") &&
         headers.Add("Content-Type: application/x-www-form-urlencoded") && headers.Add("Expect:");
}

// The body as the caller gets it: gzip and deflate decoded, UTF-8 converted to GBK.
std::string DecodeBody(std::string body, const HeaderSink& headers) {
  const std::string encoding = headers.Value("Content-Encoding");
  if (encoding == "gzip" || encoding == "deflate") {
    std::optional<std::string> decoded = GzipDecode(body, kMaxBodyBytes);
    if (!decoded) {
      return {};
    }
    body = std::move(*decoded);
  }
  if (text::ContainsText(LowerAscii(headers.Value("Content-Type")), "utf-8")) {
    return text::Utf8ToGbk(body);
  }
  return body;
}

}  // namespace

std::string FormPost(const std::string& url, const std::string& method, const std::string& body,
                     const FormPostOptions& options) {
  FailureReason unused;
  FailureReason& failure = options.failure != nullptr ? *options.failure : unused;
  failure = {};
  const auto fail = [&failure](FailureKind kind) {
    failure.kind = kind;
    return std::string();
  };
  const std::string verb = UpperAscii(method);
  if (!IsWireSafeUrl(url) || !IsHttpToken(verb)) {
    return fail(FailureKind::kOther);
  }
  EasyHandle easy = NewEasyHandle();
  HeaderList headers;
  if (!easy || !ComposeHeaders(headers, url)) {
    return fail(FailureKind::kOther);
  }
  CURL* const handle = easy.get();
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.Get());
  SetMethodAndBody(handle, verb, body);
  BodySink bodySink;
  HeaderSink headerSink;
  bodySink.Attach(handle);
  headerSink.Attach(handle);

  const TransferLimits limits{options.timeout, options.timeout, options.timeout, options.timeout};
  const TransferOutcome outcome = RunTransfer(handle, limits, options.stop);
  failure = FailureOf(outcome);
  if (headerSink.Complete()) {
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    failure.httpStatus = static_cast<int>(status);
  }
  switch (outcome.end) {
    case TransferEnd::kStopped:
    case TransferEnd::kDeadline:
      return {};
    case TransferEnd::kFailed:
    case TransferEnd::kIdleTimeout:
      // A read that fails part way through the body keeps the bytes read until then; a
      // failure before the answer's headers were in is no answer.
      if (!headerSink.Complete()) {
        return {};
      }
      break;
    case TransferEnd::kCompleted:
      break;
  }
  if (bodySink.TooLarge()) {
    return fail(FailureKind::kTooLarge);
  }
  std::string raw = bodySink.TakeBytes();
  if (raw.empty()) {
    // An error status says more than an empty body does.
    const bool errorStatus = failure.httpStatus < 200 || failure.httpStatus > 299;
    return failure.Failed() && !errorStatus
               ? std::string()
               : fail(errorStatus ? FailureKind::kHttpStatus : FailureKind::kBadAnswer);
  }
  std::string decoded = DecodeBody(std::move(raw), headerSink);
  if (decoded.empty()) {
    return fail(FailureKind::kBadAnswer);
  }
  failure.kind = FailureKind::kNone;
  return decoded;
}

}  // namespace sorvel::net

#pragma once
// Runs one prepared libcurl exchange on the calling thread so that a stop request ends it
// within milliseconds and every phase of it has a bound of its own.

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <stop_token>
#include <string>

#include "net/failure_reason.h"

namespace sorvel::net {

// Initialises libcurl for the whole process, once, before the first handle is made.
void EnsureCurlReady();

struct EasyCleanup {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;

// A fresh easy handle (libcurl initialised first); null when libcurl cannot make one.
EasyHandle NewEasyHandle();

// A libcurl header list that frees itself.
class HeaderList {
 public:
  HeaderList() = default;
  ~HeaderList() { curl_slist_free_all(list_); }
  HeaderList(const HeaderList&) = delete;
  HeaderList& operator=(const HeaderList&) = delete;

  // False when libcurl could not take the line.
  bool Add(const std::string& line);
  curl_slist* Get() const { return list_; }

 private:
  curl_slist* list_ = nullptr;
};

// Sets the request method and the body bytes, which must outlive the exchange. "POST"
// always carries a body (perhaps of no bytes); "HEAD" never does; any other method carries
// one only when it is not empty. A POST redirected with 301 or 302 stays a POST with the same body;
// 303 turns it into a GET.
void SetMethodAndBody(CURL* easy, const std::string& method, const std::string& body);

// Each bound is in milliseconds; zero means no bound of ours.
struct TransferLimits {
  std::chrono::milliseconds connect{0};  // name resolution and connection
  std::chrono::milliseconds send{0};     // longest silence while the request goes out
  std::chrono::milliseconds receive{0};  // longest silence while the answer is awaited or read
  std::chrono::milliseconds total{0};    // the whole exchange
};

enum class TransferEnd {
  kCompleted,    // libcurl finished the exchange without an error
  kFailed,       // libcurl gave up: refused, reset, connect time-out, bad answer, ...
  kIdleTimeout,  // the send or receive bound passed without a byte moving
  kDeadline,     // the total bound passed
  kStopped,      // the stop token was triggered
};

struct TransferOutcome {
  TransferEnd end = TransferEnd::kFailed;
  CURLcode code = CURLE_OK;
};

// Performs the exchange of `easy` through a multi handle of its own. The handle stays
// owned by the caller and can be examined afterwards.
TransferOutcome RunTransfer(CURL* easy, const TransferLimits& limits, std::stop_token stop);

// Why an exchange that ended so brought no answer; kind kNone when it completed.
FailureReason FailureOf(const TransferOutcome& outcome);

}  // namespace sorvel::net

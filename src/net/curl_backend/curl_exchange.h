#pragma once
// Private to net: runs one prepared libcurl exchange on the calling thread so that a stop
// request ends it within milliseconds and every phase of it has a bound of its own.

#include <curl/curl.h>

#include <memory>
#include <stop_token>
#include <string>

#include "net/curl_backend/curl_api.h"
#include "net/transfer.h"

namespace sorvel::net {

// libcurl's functions. Only called where a handle made by NewEasyHandle exists, so libcurl
// was loaded.
inline const curl::Api& Curl() {
  return *curl::Load();
}

struct EasyCleanup {
  void operator()(CURL* easy) const { Curl().easyCleanup(easy); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;

// A fresh easy handle (libcurl loaded and initialised first); null when libcurl cannot be
// loaded or cannot make one.
EasyHandle NewEasyHandle();

// A libcurl header list that frees itself.
class HeaderList {
 public:
  HeaderList() = default;
  ~HeaderList() {
    if (list_ != nullptr)
      Curl().slistFreeAll(list_);
  }
  HeaderList(const HeaderList&) = delete;
  HeaderList& operator=(const HeaderList&) = delete;

  // False when libcurl could not take the line.
  bool Add(const std::string& line);
  curl_slist* Get() const { return list_; }

 private:
  curl_slist* list_ = nullptr;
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
// owned by the caller and can be examined afterwards. The connect bound covers the name
// look-up; the total bound is counted from the call.
TransferOutcome RunTransfer(CURL* easy, const TransferLimits& limits, std::stop_token stop);

}  // namespace sorvel::net

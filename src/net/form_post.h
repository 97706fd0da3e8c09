#pragma once
// One HTTP request with a form-encoded body, answered as GBK text.

#include <chrono>
#include <stop_token>
#include <string>

#include "net/failure_reason.h"

namespace sorvel::net {

struct FormPostOptions {
  // Bound on connecting and on each wait for the server while sending or receiving.
  std::chrono::milliseconds timeout{90000};
  // A stop request aborts the exchange at once; the call then returns the empty text.
  std::stop_token stop;
  // When given, filled with why the answer is empty (kind kNone when there is one; the
  // answer's HTTP status either way once an answer arrived).
  FailureReason* failure = nullptr;
};

// Sends `body` (already form-encoded) to `url` with `method` and returns the answer body:
// gzip/deflate bodies decoded, UTF-8 answers converted to GBK. Any failure, and an answer
// with no body bytes or one larger than the body bound, gives the empty text.
std::string FormPost(const std::string& url, const std::string& method, const std::string& body,
                     const FormPostOptions& options = {});

}  // namespace sorvel::net

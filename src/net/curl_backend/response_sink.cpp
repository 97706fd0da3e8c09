#include "net/curl_backend/response_sink.h"

#include "net/curl_backend/curl_exchange.h"

#include <string_view>

namespace sorvel::net {
void BodySink::Attach(CURL* easy) {
  Curl().easySetopt(easy, CURLOPT_WRITEFUNCTION, &BodySink::Write);
  Curl().easySetopt(easy, CURLOPT_WRITEDATA, this);
}

std::size_t BodySink::Write(char* data, std::size_t size, std::size_t count, void* self) {
  auto* sink = static_cast<BodySink*>(self);
  const std::size_t n = size * count;
  if (n > kMaxBodyBytes - sink->bytes_.size()) {
    sink->tooLarge_ = true;
    return 0;  // aborts the exchange
  }
  sink->bytes_.append(data, n);
  return n;
}

void HeaderSink::Attach(CURL* easy) {
  Curl().easySetopt(easy, CURLOPT_HEADERFUNCTION, &HeaderSink::Write);
  Curl().easySetopt(easy, CURLOPT_HEADERDATA, this);
}

std::size_t HeaderSink::Write(char* data, std::size_t size, std::size_t count, void* self) {
  auto* sink = static_cast<HeaderSink*>(self);
  const std::size_t n = size * count;
  sink->received_ += n;
  if (sink->received_ > kMaxHeaderBytes) {
    return 0;
  }
  std::string_view line(data, n);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
    line.remove_suffix(1);
  }
  if (line.starts_with("HTTP/")) {
    // A new response begins: the real answer after an interim one (100 Continue).
    sink->block_.clear();
    sink->complete_ = false;
  } else if (line.empty()) {
    sink->complete_ = true;
  } else {
    sink->block_.append(line);
    sink->block_.append("\r\n");
  }
  return n;
}

}  // namespace sorvel::net

#include "net/response_sink.h"

namespace sorvel::net {
namespace {

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) {
      return false;
    }
  }
  return true;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
    s.remove_suffix(1);
  }
  return s;
}

}  // namespace

void BodySink::Attach(CURL* easy) {
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &BodySink::Write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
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
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HeaderSink::Write);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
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
    // A new response begins: a redirect target, or the real answer after an interim one.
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

std::string HeaderSink::Value(std::string_view name) const {
  std::string_view rest(block_);
  while (!rest.empty()) {
    std::size_t end = rest.find("\r\n");
    if (end == std::string_view::npos) {
      end = rest.size();
    }
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == rest.size() ? end : end + 2);
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos &&
        EqualsIgnoreCase(TrimBlanks(line.substr(0, colon)), name)) {
      return std::string(TrimBlanks(line.substr(colon + 1)));
    }
  }
  return {};
}

}  // namespace sorvel::net

#pragma once
// Private to net: collectors for what a libcurl exchange brings back, the body bytes, bounded,
// and the header lines of the last response (after interim answers).

#include <curl/curl.h>

#include <cstddef>
#include <string>

#include "net/transfer.h"

namespace sorvel::net {

class BodySink {
 public:
  // Makes `easy` write the body here; the sink must outlive the exchange.
  void Attach(CURL* easy);
  // True when the answer went past kMaxBodyBytes; the exchange was then aborted.
  bool TooLarge() const { return tooLarge_; }
  std::string TakeBytes() { return std::move(bytes_); }

 private:
  static std::size_t Write(char* data, std::size_t size, std::size_t count, void* self);

  std::string bytes_;
  bool tooLarge_ = false;
};

class HeaderSink {
 public:
  // Makes `easy` report header lines here; the sink must outlive the exchange.
  void Attach(CURL* easy);
  // The header lines of the last response without its status line, each ended by CR LF.
  const std::string& Block() const { return block_; }
  std::string TakeBlock() { return std::move(block_); }
  // True once the blank line that ends the last response's header block has arrived.
  bool Complete() const { return complete_; }

 private:
  static std::size_t Write(char* data, std::size_t size, std::size_t count, void* self);

  // A header block this large is not an answer we want.
  static constexpr std::size_t kMaxHeaderBytes = std::size_t{1} << 20;

  std::string block_;
  std::size_t received_ = 0;
  bool complete_ = false;
};

}  // namespace sorvel::net

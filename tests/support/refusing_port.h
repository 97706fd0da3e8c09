#pragma once
// A loopback port that refuses every connection: a socket bound to 127.0.0.1 that never
// listens. The port stays reserved for the object's lifetime, so no other test can take it.
// POSIX only (refusing_port_posix.cpp): the suites that use it do not build for Windows yet.

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvel::testing {

class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;

  std::uint16_t Port() const { return port_; }
  std::string Url(std::string_view path = "/") const;

 private:
  int socket_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace sorvel::testing

#pragma once
// A loopback port that refuses every connection: a socket bound to 127.0.0.1 that never
// listens. The port stays reserved for the object's lifetime, so no other test can take it.
// One implementation per platform (refusing_port_<platform>.cpp).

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
  std::intptr_t socket_ = -1;  // a file descriptor, or a Winsock SOCKET
  std::uint16_t port_ = 0;
};

}  // namespace sorvel::testing

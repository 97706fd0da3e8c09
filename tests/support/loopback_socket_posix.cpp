/*
 * Implements the loopback socket calls over POSIX sockets. poll handles every timed wait, and
 * descriptors are opened close-on-exec. A LoopbackSocket carries the int descriptor, which Fd
 * narrows back before each call.
 */
#include "support/loopback_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace sorvel::testing {
namespace {

int Fd(LoopbackSocket socket) {
  return static_cast<int>(socket);
}

}  // namespace

LoopbackSocket ListenOnLoopback(std::uint16_t& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    throw std::runtime_error("socket");
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 makes the kernel pick a free ephemeral port, which getsockname reads back into port.
  addr.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0) {
    ::close(fd);
    throw std::runtime_error("bind/listen");
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

LoopbackSocket AcceptWithin(LoopbackSocket listener, int waitMs) {
  if (WaitReadable(listener, waitMs) <= 0)
    return kNoSocket;
  const int fd = ::accept4(Fd(listener), nullptr, nullptr, SOCK_CLOEXEC);
  return fd < 0 ? kNoSocket : fd;
}

int WaitReadable(LoopbackSocket socket, int waitMs) {
  pollfd p{Fd(socket), POLLIN, 0};
  const int r = ::poll(&p, 1, waitMs);
  // Collapses poll's count to 1, 0 or -1. A hang-up or error event also counts as ready.
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

std::ptrdiff_t ReceiveSome(LoopbackSocket socket, char* buffer, std::size_t size) {
  return ::recv(Fd(socket), buffer, size, 0);
}

std::ptrdiff_t SendSome(LoopbackSocket socket, const char* bytes, std::size_t size) {
  // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE.
  return ::send(Fd(socket), bytes, size, MSG_NOSIGNAL);
}

bool PeerGone(LoopbackSocket socket) {
  char c;
  // The peek leaves the byte in place and does not block. 0 (orderly close) and a negative result
  // both count as gone.
  return ::recv(Fd(socket), &c, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
}

void ResetOnClose(LoopbackSocket socket) {
  // Linger on with a zero timeout makes the close discard unsent data and send a reset.
  linger l{1, 0};
  ::setsockopt(Fd(socket), SOL_SOCKET, SO_LINGER, &l, sizeof l);
}

void ShutdownBoth(LoopbackSocket socket) {
  ::shutdown(Fd(socket), SHUT_RDWR);
}

void CloseSocket(LoopbackSocket socket) {
  ::close(Fd(socket));
}

}  // namespace sorvel::testing

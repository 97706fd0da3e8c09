// Winsock under the loopback server; Winsock is started once for the process.
#include "support/loopback_socket.h"

#include <winsock2.h>
// winsock2.h before anything that pulls in windows.h.
#include <ws2tcpip.h>

#include <stdexcept>

namespace sorvel::testing {
namespace {

SOCKET Sock(LoopbackSocket socket) {
  return static_cast<SOCKET>(socket);
}

// The static initializer runs WSAStartup once, even with several threads calling. A failure is
// remembered, so every later call throws.
void EnsureWinsock() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  if (!started)
    throw std::runtime_error("WSAStartup");
}

}  // namespace

LoopbackSocket ListenOnLoopback(std::uint16_t& port) {
  EnsureWinsock();
  // Winsock must be started before the first socket call, so the check comes first.
  const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET)
    throw std::runtime_error("socket");
  // Not SO_REUSEADDR: on Windows it would let another program take the same port.
  BOOL exclusive = TRUE;
  ::setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive),
               sizeof exclusive);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(s, 64) != 0) {
    ::closesocket(s);
    throw std::runtime_error("bind/listen");
  }
  // Winsock's getsockname takes an int length, where POSIX takes socklen_t.
  int len = sizeof addr;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return static_cast<LoopbackSocket>(s);
}

LoopbackSocket AcceptWithin(LoopbackSocket listener, int waitMs) {
  if (WaitReadable(listener, waitMs) <= 0)
    return kNoSocket;
  const SOCKET s = ::accept(Sock(listener), nullptr, nullptr);
  // INVALID_SOCKET is mapped to kNoSocket, so callers test only one sentinel on both platforms.
  return s == INVALID_SOCKET ? kNoSocket : static_cast<LoopbackSocket>(s);
}

int WaitReadable(LoopbackSocket socket, int waitMs) {
  WSAPOLLFD p{};
  p.fd = Sock(socket);
  // POLLRDNORM is the readable event WSAPoll accepts on input.
  p.events = POLLRDNORM;
  const int r = ::WSAPoll(&p, 1, waitMs);
  // SOCKET_ERROR becomes -1 and any positive count becomes 1, matching the POSIX results.
  return r == SOCKET_ERROR ? -1 : (r > 0 ? 1 : 0);
}

std::ptrdiff_t ReceiveSome(LoopbackSocket socket, char* buffer, std::size_t size) {
  // Winsock takes an int length. Capping at 1 << 20 (1,048,576) keeps the cast in range; a
  // 16,384-byte buffer passes unchanged.
  const int chunk = size > 1 << 20 ? 1 << 20 : static_cast<int>(size);
  return ::recv(Sock(socket), buffer, chunk, 0);
}

std::ptrdiff_t SendSome(LoopbackSocket socket, const char* bytes, std::size_t size) {
  // The same cap applies to writes; Connection::Send loops over the rest.
  const int chunk = size > 1 << 20 ? 1 << 20 : static_cast<int>(size);
  return ::send(Sock(socket), bytes, chunk, 0);
}

bool PeerGone(LoopbackSocket socket) {
  // Only called after WaitReadable said readable, so the peek does not block.
  char c;
  return ::recv(Sock(socket), &c, 1, MSG_PEEK) <= 0;
}

void ResetOnClose(LoopbackSocket socket) {
  linger l{};
  l.l_onoff = 1;
  // A zero linger time makes closesocket abort the connection with a reset.
  l.l_linger = 0;
  ::setsockopt(Sock(socket), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l), sizeof l);
}

void ShutdownBoth(LoopbackSocket socket) {
  ::shutdown(Sock(socket), SD_BOTH);
}

void CloseSocket(LoopbackSocket socket) {
  ::closesocket(Sock(socket));
}

}  // namespace sorvel::testing

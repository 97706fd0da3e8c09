#pragma once
// The few socket calls the loopback server makes, over POSIX sockets or Winsock
// (loopback_socket_posix.cpp, loopback_socket_win.cpp).

#include <cstddef>
#include <cstdint>

namespace sorvel::testing {

// A socket descriptor (POSIX) or SOCKET (Winsock); kNoSocket when there is none.
using LoopbackSocket = std::intptr_t;
inline constexpr LoopbackSocket kNoSocket = -1;

// A listening socket on 127.0.0.1 with an ephemeral port; throws std::runtime_error.
LoopbackSocket ListenOnLoopback(std::uint16_t& port);
// A new connection, or kNoSocket when none arrived within `waitMs`.
LoopbackSocket AcceptWithin(LoopbackSocket listener, int waitMs);
// 1 when readable (or closed by the peer), 0 when the time passed, -1 on error.
int WaitReadable(LoopbackSocket socket, int waitMs);
// Bytes read (0 when the peer closed, negative on error).
std::ptrdiff_t ReceiveSome(LoopbackSocket socket, char* buffer, std::size_t size);
// Bytes written (negative when the peer is gone); never raises SIGPIPE.
std::ptrdiff_t SendSome(LoopbackSocket socket, const char* bytes, std::size_t size);
// True when the peer has closed its side or the connection broke (reads nothing away).
bool PeerGone(LoopbackSocket socket);
// Makes the coming close send a TCP reset instead of an orderly end.
void ResetOnClose(LoopbackSocket socket);
void ShutdownBoth(LoopbackSocket socket);
void CloseSocket(LoopbackSocket socket);

}  // namespace sorvel::testing

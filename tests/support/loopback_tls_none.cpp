/*
 * Gives TLS nothing on platforms that lack it. Making a context throws, so an HTTPS LoopbackServer
 * fails in its initializer before it listens, and a session reads and writes nothing.
 */
#include <stdexcept>

#include "support/loopback_tls.h"

namespace sorvel::testing {

TlsServerContext::TlsServerContext(const TestCertificate&) {
  throw std::runtime_error("HTTPS fakes are not available on this platform");
}

TlsServerContext::~TlsServerContext() = default;

// A null result makes Serve treat the connection as failed.
std::unique_ptr<TlsSession> TlsServerContext::Accept(LoopbackSocket) const {
  return nullptr;
}

TlsSession::~TlsSession() = default;

std::ptrdiff_t TlsSession::Read(char*, std::size_t) {
  return 0;
}

std::ptrdiff_t TlsSession::Write(const char*, std::size_t) {
  return 0;
}

bool TlsSession::Pending() const {
  return false;
}

}  // namespace sorvel::testing

#pragma once
// TLS for the loopback server's HTTPS mode: OpenSSL on Linux (loopback_tls_openssl.cpp); none
// on Windows yet (loopback_tls_none.cpp), where making an HTTPS server throws.

#include <cstddef>
#include <memory>

#include "support/loopback_socket.h"
#include "support/test_certificate.h"

namespace sorvel::testing {

class TlsSession;

// The server side of TLS with one certificate; throws std::runtime_error when it cannot be made.
class TlsServerContext {
 public:
  explicit TlsServerContext(const TestCertificate& certificate);
  ~TlsServerContext();
  TlsServerContext(const TlsServerContext&) = delete;
  TlsServerContext& operator=(const TlsServerContext&) = delete;

  // The handshake on an accepted connection; null when it failed.
  std::unique_ptr<TlsSession> Accept(LoopbackSocket socket) const;

 private:
  void* context_ = nullptr;
};

class TlsSession {
 public:
  explicit TlsSession(void* session) : session_(session) {}
  ~TlsSession();
  TlsSession(const TlsSession&) = delete;
  TlsSession& operator=(const TlsSession&) = delete;

  // Bytes read; 0 when the peer closed or the connection broke; -1 when only TLS records
  // moved and there is nothing to hand on yet.
  std::ptrdiff_t Read(char* buffer, std::size_t size);
  // Bytes written; 0 or less when the peer is gone.
  std::ptrdiff_t Write(const char* bytes, std::size_t size);
  // True when decrypted bytes wait to be read without the socket being readable.
  bool Pending() const;

 private:
  void* session_;
};

}  // namespace sorvel::testing

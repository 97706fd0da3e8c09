/*
 * Implements the loopback server's TLS over OpenSSL. The context is built once per server from the
 * PEM certificate and key held in memory. Accept runs a blocking handshake on each accepted socket
 * and wraps the SSL object in a TlsSession, which owns it and frees it on destruction. Read maps
 * OpenSSL's results onto the byte count, 0 or -1 convention that ReadMore relies on.
 */
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <stdexcept>

#include "support/loopback_tls.h"

namespace sorvel::testing {
namespace {

// Adapts an OpenSSL free function to unique_ptr, so every object made before a failed check is
// freed when the constructor throws.
template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};

SSL* Ssl(void* session) {
  return static_cast<SSL*>(session);
}

}  // namespace

TlsServerContext::TlsServerContext(const TestCertificate& certificate) {
  // OpenSSL writes with a plain send: a client that hangs up must not end the test process.
  std::signal(SIGPIPE, SIG_IGN);
  std::unique_ptr<SSL_CTX, Deleter<SSL_CTX, SSL_CTX_free>> context(
      SSL_CTX_new(TLS_server_method()));
  std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>> certBio(BIO_new_mem_buf(
      certificate.certificatePem.data(), static_cast<int>(certificate.certificatePem.size())));
  std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>> keyBio(
      BIO_new_mem_buf(certificate.keyPem.data(), static_cast<int>(certificate.keyPem.size())));
  std::unique_ptr<X509, Deleter<X509, X509_free>> cert(
      PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr));
  std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>> key(
      PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
  if (!context || !cert || !key || SSL_CTX_use_certificate(context.get(), cert.get()) != 1 ||
      SSL_CTX_use_PrivateKey(context.get(), key.get()) != 1) {
    throw std::runtime_error("TLS context");
  }
  // The context is released only after all checks pass; from then on the destructor frees it.
  context_ = context.release();
}

TlsServerContext::~TlsServerContext() {
  SSL_CTX_free(static_cast<SSL_CTX*>(context_));
}

std::unique_ptr<TlsSession> TlsServerContext::Accept(LoopbackSocket socket) const {
  SSL* ssl = SSL_new(static_cast<SSL_CTX*>(context_));
  if (ssl == nullptr) {
    return nullptr;
  }
  // The session is made before SSL_set_fd and the handshake, so a failure there frees the SSL
  // object through the session's destructor.
  auto session = std::make_unique<TlsSession>(ssl);
  if (SSL_set_fd(ssl, static_cast<int>(socket)) != 1 || SSL_accept(ssl) != 1) {
    return nullptr;
  }
  return session;
}

TlsSession::~TlsSession() {
  SSL_free(Ssl(session_));
}

std::ptrdiff_t TlsSession::Read(char* buffer, std::size_t size) {
  const int n =
      SSL_read(Ssl(session_), buffer, static_cast<int>(std::min<std::size_t>(size, INT_MAX)));
  if (n > 0) {
    return n;
  }
  // WANT_READ means a record was consumed without application data, so -1 tells the caller to wait
  // again. A close notify or any other error gives 0, which ends the connection.
  return SSL_get_error(Ssl(session_), n) == SSL_ERROR_WANT_READ ? -1 : 0;
}

std::ptrdiff_t TlsSession::Write(const char* bytes, std::size_t size) {
  // At most 1 MiB goes in each call, and the count written is returned; Connection::Send loops
  // over the rest.
  return SSL_write(Ssl(session_), bytes, static_cast<int>(std::min<std::size_t>(size, 1 << 20)));
}

bool TlsSession::Pending() const {
  return SSL_pending(Ssl(session_)) > 0;
}

}  // namespace sorvel::testing

#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (ephemeral port) for tests.
//
// It reads requests at the wire level and records them exactly as they arrived, so tests
// can check header order and body bytes. Each request goes to a handler that writes the
// answer through the Connection, which also lets it misbehave on purpose: stall, trickle,
// reset the connection or close half-way. Given a certificate, it speaks HTTPS instead.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/loopback_socket.h"
#include "support/test_certificate.h"

namespace sorvel::testing {

class TlsServerContext;
class TlsSession;

struct RawRequest {
  std::string method;
  std::string target;  // path and query as on the request line
  std::string version;
  std::string headerBlock;  // the header lines as received, CR LF ended, without the blank line
  std::vector<std::pair<std::string, std::string>> headers;  // in arrival order
  std::string body;

  // First header of that name (ASCII case-insensitive), or empty.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
  // Header names in arrival order.
  std::vector<std::string> HeaderNames() const;
  // Decoded fields of an application/x-www-form-urlencoded body ('+' is a space).
  std::vector<std::pair<std::string, std::string>> FormFields() const;
  std::string FormField(std::string_view key) const;
};

std::string PercentDecode(std::string_view text, bool plusIsSpace);

class Connection {
 public:
  Connection(LoopbackSocket fd, TlsSession* tls, const std::atomic<bool>& stopping)
      : fd_(fd), tls_(tls), stopping_(stopping) {}
  // Writes all bytes; false when the peer is gone.
  bool Send(std::string_view bytes);
  // Aborts the connection with a TCP reset.
  void Reset();
  // Closes after the handler returns (default: keep the connection alive).
  void CloseAfterReply() { close_ = true; }
  bool WillClose() const { return close_; }
  // Waits until the server stops or the time passes; for handlers that never answer.
  void StallUntilStopped(std::chrono::milliseconds limit = std::chrono::seconds(60));
  bool Stopping() const { return stopping_.load(); }
  LoopbackSocket Fd() const { return fd_; }

 private:
  LoopbackSocket fd_;
  TlsSession* tls_;  // null for plain HTTP
  const std::atomic<bool>& stopping_;
  bool close_ = false;
};

using Handler = std::function<void(const RawRequest&, Connection&)>;

// A whole HTTP/1.1 response with Content-Length; extra headers are "Name: value" lines.
std::string HttpResponse(int status, std::string_view body,
                         const std::vector<std::string>& extraHeaders = {});

class LoopbackServer {
 public:
  explicit LoopbackServer(Handler handler);
  // An HTTPS server presenting `certificate`.
  LoopbackServer(Handler handler, const TestCertificate& certificate);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::uint16_t Port() const { return port_; }
  // "http://127.0.0.1:<port>" (https:// for an HTTPS server) followed by path.
  std::string Url(std::string_view path = "/") const;
  // The same with another name for this machine in place of 127.0.0.1 ("localhost").
  std::string UrlAt(std::string_view host, std::string_view path = "/") const;

  std::vector<RawRequest> Requests() const;
  std::size_t RequestCount() const;
  // Waits until at least n requests have arrived; false when the limit passed first.
  bool WaitForRequests(std::size_t n, std::chrono::milliseconds limit = std::chrono::seconds(20));
  void SetHandler(Handler handler);
  void Stop();

 private:
  void AcceptLoop();
  void Serve(LoopbackSocket fd);
  void ReapFinishedWorkers();

  std::unique_ptr<TlsServerContext> tls_;  // null for plain HTTP
  LoopbackSocket listenFd_ = kNoSocket;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  Handler handler_;
  std::vector<RawRequest> requests_;
  std::vector<LoopbackSocket> openFds_;
  std::vector<std::thread> workers_;
  std::vector<std::thread::id> finished_;  // workers whose connection has ended
  std::thread acceptor_;
};

}  // namespace sorvel::testing

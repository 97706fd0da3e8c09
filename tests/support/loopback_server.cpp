/*
 * Runs the loopback HTTP server. One acceptor thread polls the listening socket and starts a
 * worker thread for each connection. Each worker reads requests off the wire, parses them into a
 * RawRequest, records them and passes them to the current handler together with a Connection for
 * the reply. mutex_ guards the recorded requests, the handler, the open descriptors and both
 * worker lists. Every wait polls stopping_ at short intervals so that Stop can end all threads.
 * Plain sockets and TLS sessions share one read path through ReadSome.
 */
#include "support/loopback_server.h"

#include "support/loopback_tls.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

namespace sorvel::testing {
namespace {

// Lengths must match before any byte is compared, and only ASCII letters fold, since tolower is
// applied to each byte as unsigned char.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Strips only spaces and tabs, from both ends; an input that is all blanks gives an empty string.
std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t'))
    ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
    --e;
  return std::string(s.substr(b, e - b));
}

// Reads what is there: the byte count; 0 on close or error; -1 when a TLS read moved only
// records of its own and there is nothing to hand on yet.
std::ptrdiff_t ReadSome(LoopbackSocket fd, TlsSession* tls, char* chunk, std::size_t size) {
  if (tls != nullptr) {
    return tls->Read(chunk, size);
  }
  const std::ptrdiff_t n = ReceiveSome(fd, chunk, size);
  // A negative recv result folds into 0, so a socket error ends the connection the same way a
  // close does.
  return n > 0 ? n : 0;
}

// Reads more bytes into buf; false on close, error or server stop.
bool ReadMore(LoopbackSocket fd, TlsSession* tls, std::string& buf,
              const std::atomic<bool>& stopping) {
  char chunk[16384];
  while (!stopping.load()) {
    // Decrypted bytes already buffered in the TLS session do not make the socket readable, so the
    // wait is skipped while any are pending.
    if (tls == nullptr || !tls->Pending()) {
      // A 50 ms wait lets a stop be seen within that time even when the client sends nothing.
      const int r = WaitReadable(fd, 50);
      if (r < 0)
        return false;
      if (r == 0)
        continue;
    }
    const std::ptrdiff_t n = ReadSome(fd, tls, chunk, sizeof chunk);
    if (n == 0)
      return false;
    if (n < 0)
      continue;
    buf.append(chunk, static_cast<std::size_t>(n));
    // Returns after the first chunk; each caller loops until its own condition on buf holds.
    return true;
  }
  return false;
}

// The body of a request sent in chunks; false when the connection ended first. Only what
// curl sends: hex size lines, data, a zero-size chunk.
bool ReadChunkedBody(LoopbackSocket fd, TlsSession* tls, std::string& buf, std::string& body,
                     const std::atomic<bool>& stopping) {
  while (true) {
    std::size_t e;
    while ((e = buf.find("\r\n")) == std::string::npos) {
      if (!ReadMore(fd, tls, buf, stopping))
        return false;
    }
    // The size line is hex. For buf "5\r\nhello\r\n0\r\n\r\n": e is 1 and size is 5.
    const std::size_t size = std::stoul(buf.substr(0, e), nullptr, 16);
    // Waits for the size line, its CR LF, the data and the data's CR LF. In the example that is
    // 1+2+5+2 = 10 bytes; "hello" is appended and all 10 bytes are erased. Next comes "0\r\n\r\n",
    // which has size 0, so the loop returns true.
    while (buf.size() < e + 2 + size + 2) {
      if (!ReadMore(fd, tls, buf, stopping))
        return false;
    }
    body.append(buf, e + 2, size);
    buf.erase(0, e + 2 + size + 2);
    if (size == 0)
      return true;
  }
}

}  // namespace

// '+' becomes a space only when plusIsSpace is set. A '%' followed by two hex digits becomes that
// byte, and every other byte passes through unchanged. For example, "a%41+b" gives "aA b".
std::string PercentDecode(std::string_view text, bool plusIsSpace) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+' && plusIsSpace) {
      out.push_back(' ');
    } else if (c == '%' && i + 2 < text.size() &&
               std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string RawRequest::Header(std::string_view name) const {
  for (const auto& [k, v] : headers) {
    if (EqualsIgnoreCase(k, name))
      return v;
  }
  return {};
}

bool RawRequest::HasHeader(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const auto& h) { return EqualsIgnoreCase(h.first, name); });
}

std::vector<std::string> RawRequest::HeaderNames() const {
  std::vector<std::string> names;
  for (const auto& h : headers)
    names.push_back(h.first);
  return names;
}

std::vector<std::pair<std::string, std::string>> RawRequest::FormFields() const {
  std::vector<std::pair<std::string, std::string>> fields;
  std::size_t pos = 0;
  // Looping while pos <= size still reads the part after the last '&'. Empty parts are skipped, so
  // "a=1&&b" yields ("a","1") and ("b",""), and an empty body yields no fields.
  while (pos <= body.size()) {
    std::size_t amp = body.find('&', pos);
    if (amp == std::string::npos)
      amp = body.size();
    const std::string_view part(body.data() + pos, amp - pos);
    if (!part.empty()) {
      const std::size_t eq = part.find('=');
      if (eq == std::string_view::npos) {
        fields.emplace_back(PercentDecode(part, true), "");
      } else {
        // Key and value are decoded separately after the split, so an encoded '=' or '&' stays as
        // data.
        fields.emplace_back(PercentDecode(part.substr(0, eq), true),
                            PercentDecode(part.substr(eq + 1), true));
      }
    }
    pos = amp + 1;
  }
  return fields;
}

std::string RawRequest::FormField(std::string_view key) const {
  // The match is exact and case-sensitive, and the first one wins. An absent key and an empty
  // value both give "".
  for (const auto& [k, v] : FormFields()) {
    if (k == key)
      return v;
  }
  return {};
}

bool Connection::Send(std::string_view bytes) {
  // Writes can be partial, so the loop keeps sending the rest; any result of 0 or less stops it.
  while (!bytes.empty()) {
    const std::ptrdiff_t n = tls_ != nullptr ? tls_->Write(bytes.data(), bytes.size())
                                             : SendSome(fd_, bytes.data(), bytes.size());
    if (n <= 0)
      return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void Connection::Reset() {
  // The linger setting is made before the shutdown. Setting close_ makes Serve leave its loop and
  // close the socket as soon as the handler returns.
  ResetOnClose(fd_);
  ShutdownBoth(fd_);
  close_ = true;
}

void Connection::StallUntilStopped(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!stopping_.load() && std::chrono::steady_clock::now() < end) {
    // Polls in 20 ms steps so that a stop or the end of the limit is noticed promptly.
    if (WaitReadable(fd_, 20) <= 0)
      continue;
    if (tls_ != nullptr) {
      // What arrives now is ignored; reading it is the only way to see the client's close.
      char chunk[4096];
      if (ReadSome(fd_, tls_, chunk, sizeof chunk) == 0)
        return;
    } else if (PeerGone(fd_)) {
      return;  // the client went away
    }
  }
}

std::string HttpResponse(int status, std::string_view body,
                         const std::vector<std::string>& extraHeaders) {
  // The reason phrase is always "Status". For example, HttpResponse(200, "ok") gives "HTTP/1.1 200
  // Status\r\nContent-Length: 2\r\n\r\nok".
  std::string out = "HTTP/1.1 " + std::to_string(status) + " Status\r\n";
  for (const auto& h : extraHeaders)
    out += h + "\r\n";
  out += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  out.append(body);
  return out;
}

LoopbackServer::LoopbackServer(Handler handler) : handler_(std::move(handler)) {
  // port_ is filled before the acceptor starts, so Url works as soon as construction ends.
  listenFd_ = ListenOnLoopback(port_);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackServer::LoopbackServer(Handler handler, const TestCertificate& certificate)
    : tls_(std::make_unique<TlsServerContext>(certificate)), handler_(std::move(handler)) {
  listenFd_ = ListenOnLoopback(port_);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
  Stop();
}

void LoopbackServer::Stop() {
  // exchange makes every call after the first return at once, so the destructor's Stop after an
  // explicit Stop does nothing.
  if (stopping_.exchange(true))
    return;
  // The acceptor is joined first, so no worker can be added to workers_ while the loop below joins
  // them.
  if (acceptor_.joinable())
    acceptor_.join();
  {
    std::lock_guard lock(mutex_);
    // Shutting the sockets down wakes workers blocked in reads or writes. Workers remove and close
    // their descriptors under this same lock, so only descriptors still open are shut down here.
    for (const LoopbackSocket fd : openFds_)
      ShutdownBoth(fd);
  }
  for (auto& t : workers_) {
    if (t.joinable())
      t.join();
  }
  CloseSocket(listenFd_);
}

std::string LoopbackServer::Url(std::string_view path) const {
  return UrlAt("127.0.0.1", path);
}

std::string LoopbackServer::UrlAt(std::string_view host, std::string_view path) const {
  return std::string(tls_ != nullptr ? "https://" : "http://") + std::string(host) + ":" +
         std::to_string(port_) + std::string(path);
}

std::vector<RawRequest> LoopbackServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t LoopbackServer::RequestCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

bool LoopbackServer::WaitForRequests(std::size_t n, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // The predicate is checked before waiting, so requests recorded earlier count. Serve notifies
  // after each request it records.
  return arrived_.wait_for(lock, limit, [&] { return requests_.size() >= n; });
}

void LoopbackServer::SetHandler(Handler handler) {
  std::lock_guard lock(mutex_);
  // Applies to requests recorded after this call; a handler already copied by Serve runs
  // unchanged.
  handler_ = std::move(handler);
}

void LoopbackServer::AcceptLoop() {
  while (!stopping_.load()) {
    // The 20 ms wait lets the loop check stopping_ between connections.
    const LoopbackSocket fd = AcceptWithin(listenFd_, 20);
    if (fd == kNoSocket)
      continue;
    // Runs on the acceptor thread before each new worker is added.
    ReapFinishedWorkers();
    std::lock_guard lock(mutex_);
    openFds_.push_back(fd);
    workers_.emplace_back([this, fd] { Serve(fd); });
  }
}

// Joins the workers whose connections have ended, so that a server taking many connections
// (a benchmark) does not pile up finished threads until it stops.
void LoopbackServer::ReapFinishedWorkers() {
  std::vector<std::thread> done;
  {
    std::lock_guard lock(mutex_);
    for (const std::thread::id id : finished_) {
      const auto it = std::find_if(workers_.begin(), workers_.end(),
                                   [id](const std::thread& t) { return t.get_id() == id; });
      if (it != workers_.end()) {
        done.push_back(std::move(*it));
        workers_.erase(it);
      }
    }
    finished_.clear();
  }
  // Joining happens outside the lock, so workers that need mutex_ are not held up while a join
  // waits for a thread to return.
  for (auto& t : done)
    t.join();
}

void LoopbackServer::Serve(LoopbackSocket fd) {
  std::string buf;
  std::unique_ptr<TlsSession> tls;
  if (tls_ != nullptr) {
    tls = tls_->Accept(fd);
  }
  // A failed TLS handshake leaves alive false, so the socket is cleaned up without anything being
  // read.
  bool alive = tls_ == nullptr || tls != nullptr;
  while (alive && !stopping_.load()) {
    std::size_t headEnd;
    while ((headEnd = buf.find("\r\n\r\n")) == std::string::npos) {
      if (!ReadMore(fd, tls.get(), buf, stopping_)) {
        alive = false;
        break;
      }
    }
    if (!alive)
      break;
    RawRequest req;
    // head keeps the CR LF of the last header line, and the erase also drops the blank line. For
    // buf "GET / HTTP/1.1\r\nHost: a\r\n\r\n", headEnd is 23, head is the first 25 bytes and
    // headerBlock becomes "Host: a\r\n".
    const std::string head = buf.substr(0, headEnd + 2);
    buf.erase(0, headEnd + 4);
    const std::size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const std::size_t sp1 = requestLine.find(' ');
    // The target is everything between the first space and the last space, so "GET /a b HTTP/1.1"
    // gives the target "/a b".
    const std::size_t sp2 = requestLine.rfind(' ');
    req.method = requestLine.substr(0, sp1);
    req.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    req.version = requestLine.substr(sp2 + 1);
    req.headerBlock = head.substr(lineEnd + 2);
    bool chunked = false;
    std::size_t contentLength = 0;
    for (std::size_t pos = 0; pos < req.headerBlock.size();) {
      std::size_t e = req.headerBlock.find("\r\n", pos);
      if (e == std::string::npos)
        e = req.headerBlock.size();
      const std::string line = req.headerBlock.substr(pos, e - pos);
      pos = e + 2;
      const std::size_t colon = line.find(':');
      // A line without a colon stays in headerBlock but is not added to headers.
      if (colon == std::string::npos)
        continue;
      std::string name = line.substr(0, colon);
      std::string value = Trim(std::string_view(line).substr(colon + 1));
      if (EqualsIgnoreCase(name, "Content-Length"))
        contentLength = std::stoul(value);
      // The value must be exactly "chunked"; when it is, any Content-Length is ignored.
      if (EqualsIgnoreCase(name, "Transfer-Encoding") && value == "chunked")
        chunked = true;
      req.headers.emplace_back(std::move(name), std::move(value));
    }
    if (chunked) {
      if (!ReadChunkedBody(fd, tls.get(), buf, req.body, stopping_))
        break;
    } else {
      // Without Content-Length the body is empty. Bytes beyond the body stay in buf as the start
      // of the next request on this connection.
      while (buf.size() < contentLength) {
        if (!ReadMore(fd, tls.get(), buf, stopping_)) {
          alive = false;
          break;
        }
      }
      if (!alive)
        break;
      req.body = buf.substr(0, contentLength);
      buf.erase(0, contentLength);
    }
    Handler handler;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(req);
      // The handler is copied under the lock and called without it, so SetHandler can swap it
      // while a request is being handled.
      handler = handler_;
    }
    arrived_.notify_all();
    // A fresh Connection is made for each request, so one handler's CloseAfterReply does not carry
    // over to the next request.
    Connection conn(fd, tls.get(), stopping_);
    if (handler)
      handler(req, conn);
    if (conn.WillClose())
      alive = false;
  }
  // The TLS session is freed before the socket is shut down and closed.
  tls.reset();
  ShutdownBoth(fd);
  std::lock_guard lock(mutex_);
  // Removal and close happen under the same lock that Stop holds while shutting sockets down. The
  // thread id is recorded last, so it can be reaped.
  openFds_.erase(std::remove(openFds_.begin(), openFds_.end(), fd), openFds_.end());
  CloseSocket(fd);
  finished_.push_back(std::this_thread::get_id());
}

}  // namespace sorvel::testing

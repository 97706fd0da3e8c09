#pragma once
// Misbehaving answers for the fake services: each Fault turns a request into one way a real
// service or network can fail. FaultyHandler wraps a well-behaved handler and applies the
// fault chosen for the next request (switchable per request while the server runs).

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "support/loopback_server.h"

namespace sorvel::testing {

enum class Fault {
  kNone,               // the wrapped handler answers
  kResetBeforeAnswer,  // TCP reset right after the request arrived
  kResetMidBody,       // headers and half the body, then a reset
  kNeverAnswer,        // accepts and stays silent until the client gives up
  kTrickle,            // one byte of a valid answer every second
  kEndlessBody,        // chunked body that never ends
  kHugeBody,           // 100 MiB Content-Length body
  kGzipBomb,           // about 1 MiB of gzip that inflates to 1 GiB of zeros
  kTruncatedGzip,      // a valid gzip answer cut before its trailer
  kCorruptGzip,        // gzip whose deflate data is damaged
  kInvalidUtf8,        // UTF-8 JSON with invalid byte sequences inside the translation
  kNulEscape,          // the translation holds a \u0000 escape after its first word
  kHtml403,            // an HTML error page with status 403
  kHtml502,            // an HTML error page with status 502
  kRedirectLoop,       // 302 to itself, forever
  kCutMarkers,         // the answer stops half-way through its translation marker
  kResetAfterAnswer,   // a whole answer arrives, then a reset where more body was announced
};

// The translation that a fake service's marker answer holds. The invalid-UTF-8 and \u0000
// faults break it after its first word, so they show in the translation that a leg reads.
inline constexpr std::string_view kMarkerTranslation = "marker answer";

std::string FaultName(Fault fault);
// Announces `body` whole (status 200, JSON, its Content-Length), sends its first `sentBytes`
// bytes and resets the connection: a transfer that fails part-way through the body.
void SendCutAnswer(Connection& connection, std::string_view body, std::size_t sentBytes);
std::vector<Fault> AllFaults();

class FaultyHandler {
 public:
  // `normal` answers good requests; `markerAnswer` is a whole body that holds the service's
  // translation marker (used to build the cut and invalid-UTF-8 answers).
  FaultyHandler(Handler normal, std::string markerAnswer);

  void SetFault(Fault fault) { fault_.store(fault); }
  Fault CurrentFault() const { return fault_.load(); }
  // Chooses the fault of each request from this function (for soak tests).
  void SetChooser(std::function<Fault()> chooser);

  // The handler to give to LoopbackServer; it refers to this object, which must outlive it.
  Handler AsHandler();

  static constexpr std::size_t kHugeBodyBytes = 100u << 20;

 private:
  void Serve(const RawRequest& request, Connection& connection);

  Handler normal_;
  std::string markerAnswer_;
  std::atomic<Fault> fault_{Fault::kNone};
  std::mutex mutex_;
  std::function<Fault()> chooser_;
};

}  // namespace sorvel::testing

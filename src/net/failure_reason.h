#pragma once
// Why an exchange brought back no usable answer. It travels out of the transfer with the
// answer so that a caller can tell the user more than "it failed"; callers that only need to
// know whether there is an answer keep looking at the empty text.

namespace sorvel::net {

enum class FailureKind {
  kNone,             // an answer arrived (its HTTP status may still be an error)
  kStopped,          // the caller's stop token ended the exchange
  kResolve,          // the host name could not be looked up
  kConnect,          // no connection could be made (refused, unreachable)
  kTimeout,          // a time-out passed (look-up, connect, a silence, or the whole exchange)
  kCertificate,      // the server's certificate was not trusted
  kRedirectRefused,  // a redirect pointed somewhere a request may not follow, or one too many
  kTooLarge,         // the answer went past the body bound
  kBadAnswer,        // the connection broke or the answer could not be read or decoded
  kHttpStatus,       // an answer arrived whose status is not a success (see httpStatus)
  kOther,            // anything else the backend reported
};

struct FailureReason {
  FailureKind kind = FailureKind::kNone;
  int backendCode = 0;  // the backend's own code (a CURLcode, a WinHTTP error), 0 when none
  int httpStatus = 0;   // the final answer's status, 0 when no answer arrived

  bool Failed() const { return kind != FailureKind::kNone; }
};

}  // namespace sorvel::net

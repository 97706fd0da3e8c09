#pragma once
// Where a redirected request may go. Shared by every transfer backend.

#include <string>

namespace sorvel::net {

// True when a request for `method` to `from` may follow a redirect to `to` (an absolute URL):
// - from an https:// URL only to https://, never down to plain http://;
// - a request with a body (POST, and any method that carries one) only to the same scheme,
//   host and port, since its body would otherwise be re-sent to a server it was never meant for;
// - only to http:// and https:// at all.
// Every method but GET and HEAD counts as carrying a body here; a backend that knows whether
// the request has one asks RedirectAllowedWithBody instead. The check is about the request
// that was answered with the redirect: a POST sent elsewhere by 303 is refused too.
bool RedirectAllowed(const std::string& method, const std::string& from, const std::string& to);

// The same rules for a request that does or does not carry a body, whatever its method (a GET
// may carry one).
bool RedirectAllowedWithBody(bool carriesBody, const std::string& from, const std::string& to);

// True when both absolute http:// or https:// URLs name the same scheme, host and port (letter
// case of scheme and host ignored, default ports filled in). Headers that identify the user
// (Cookie, Authorization) follow a redirect only to the same origin.
bool SameOrigin(const std::string& a, const std::string& b);

}  // namespace sorvel::net

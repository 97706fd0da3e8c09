#pragma once
// Where a redirected request may go. Shared by every transfer backend.

#include <string>

namespace sorvel::net {

// True when a request for `method` to `from` may follow a redirect to `to` (an absolute URL):
// - from an https:// URL only to https://, never down to plain http://;
// - a request with a body (POST, and any method that carries one) only to the same scheme,
//   host and port, since its body would otherwise be re-sent to a server it was never meant for;
// - only to http:// and https:// at all.
bool RedirectAllowed(const std::string& method, const std::string& from, const std::string& to);

}  // namespace sorvel::net

#pragma once
// Checks that keep caller text from changing the shape of a request on the wire.

#include <string>
#include <string_view>

namespace sorvel::net {

// A method or header name: one or more token characters of HTTP.
bool IsHttpToken(std::string_view text);
// A URL that can go on a request line and into a header: not empty, no space or control byte.
bool IsWireSafeUrl(std::string_view url);
// True for a URL that starts with http:// or https:// (letter case ignored).
bool HasHttpScheme(std::string_view url);
// A header value that cannot start a line of its own: no CR, LF or NUL.
bool IsWireSafeValue(std::string_view value);

}  // namespace sorvel::net

#pragma once
// Reading what a response set: the header block as the caller gets it, and its cookies.

#include <string>
#include <string_view>

namespace sorvel::net {

// The response header lines with every "Set-Cookie" in any letter case spelled exactly so.
std::string NormaliseSetCookie(std::string_view responseHeaders);

// The name=value part of every Set-Cookie line of a normalised header block, joined by "; ".
std::string ReturnedCookies(std::string_view returnedHeaders);

}  // namespace sorvel::net

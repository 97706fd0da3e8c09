// Where a redirected request may go (a minimal reading of the rules in redirect_rules.h).
#include "net/redirect_rules.h"

namespace sorvel::net {
namespace {

struct Origin {
  std::string scheme;
  std::string host;
  std::string port;
};

Origin OriginOf(const std::string& url) {
  Origin origin;
  const std::size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos)
    return origin;
  origin.scheme = url.substr(0, schemeEnd);
  const std::size_t hostStart = schemeEnd + 3;
  const std::size_t hostEnd = url.find_first_of("/?#", hostStart);
  const std::string hostPort =
      url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
  const std::size_t colon = hostPort.rfind(':');
  if (colon != std::string::npos && hostPort.find(']', colon) == std::string::npos) {
    origin.host = hostPort.substr(0, colon);
    origin.port = hostPort.substr(colon + 1);
  } else {
    origin.host = hostPort;
    origin.port = origin.scheme == "https" ? "443" : "80";
  }
  return origin;
}

}  // namespace

bool RedirectAllowed(const std::string& method, const std::string& from, const std::string& to) {
  const Origin source = OriginOf(from);
  const Origin target = OriginOf(to);
  if (target.scheme != "http" && target.scheme != "https")
    return false;
  if (source.scheme == "https" && target.scheme != "https")
    return false;
  if (method != "GET" && method != "HEAD") {
    return source.scheme == target.scheme && source.host == target.host &&
           source.port == target.port;
  }
  return true;
}

}  // namespace sorvel::net

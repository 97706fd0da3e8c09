#include "net/redirect_rules.h"

#include <optional>
#include <string_view>

#include "net/http_syntax.h"
#include "text/ascii_text.h"

namespace sorvel::net {
namespace {

struct Origin {
  std::string scheme;
  std::string host;
  unsigned port = 0;
  bool operator==(const Origin&) const = default;
};

// Scheme, host and port of an absolute http:// or https:// URL; nothing for any other URL or
// one whose authority cannot be read (which makes every rule refuse it).
std::optional<Origin> OriginOf(std::string_view url) {
  const std::size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) {
    return std::nullopt;
  }
  Origin origin;
  origin.scheme = text::LowerAscii(url.substr(0, schemeEnd));
  if (origin.scheme == "http") {
    origin.port = 80;
  } else if (origin.scheme == "https") {
    origin.port = 443;
  } else {
    return std::nullopt;
  }
  std::string_view authority = url.substr(schemeEnd + 3);
  // A backslash ends the authority too, as browsers read it.
  authority = authority.substr(0, authority.find_first_of("/?#\\"));
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  std::string_view host;
  std::string_view rest;
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) {
      return std::nullopt;
    }
    host = authority.substr(0, close + 1);
    rest = authority.substr(close + 1);
  } else {
    const std::size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
  }
  if (host.empty()) {
    return std::nullopt;
  }
  origin.host = text::LowerAscii(host);
  if (!rest.empty()) {
    if (!rest.starts_with(':')) {
      return std::nullopt;
    }
    rest.remove_prefix(1);
    if (!rest.empty()) {  // "host:" means the default port
      if (rest.size() > 5) {
        return std::nullopt;
      }
      unsigned port = 0;
      for (const char c : rest) {
        if (c < '0' || c > '9') {
          return std::nullopt;
        }
        port = port * 10 + static_cast<unsigned>(c - '0');
      }
      if (port == 0 || port > 65535) {
        return std::nullopt;
      }
      origin.port = port;
    }
  }
  return origin;
}

}  // namespace

bool RedirectAllowed(const std::string& method, const std::string& from, const std::string& to) {
  return RedirectAllowedWithBody(method != "GET" && method != "HEAD", from, to);
}

bool RedirectAllowedWithBody(bool carriesBody, const std::string& from, const std::string& to) {
  const std::optional<Origin> source = OriginOf(from);
  const std::optional<Origin> target = OriginOf(to);
  if (!source || !target) {
    return false;
  }
  if (source->scheme == "https" && target->scheme != "https") {
    return false;
  }
  return !carriesBody || *source == *target;
}

bool SameOrigin(const std::string& a, const std::string& b) {
  const std::optional<Origin> first = OriginOf(a);
  const std::optional<Origin> second = OriginOf(b);
  return first && second && *first == *second;
}

}  // namespace sorvel::net

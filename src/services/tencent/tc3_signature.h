#pragma once
// The Tencent Cloud API signature TC3-HMAC-SHA256 (signature v3) of a POST request with a JSON
// body, signing the content-type and host headers: the canonical request, the string to sign,
// the key derived from the SecretKey for the date and service, and the Authorization header.
// The time is the caller's, so a signature can be reproduced exactly.

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvel::services {

struct Tc3Request {
  std::string_view host;         // as in the Host header: "tmt.tencentcloudapi.com"
  std::string_view contentType;  // as in the Content-Type header
  std::string_view payload;      // the body bytes exactly as sent
  std::string_view service;      // "tmt"
  std::int64_t timestamp = 0;    // X-TC-Timestamp: Unix seconds
};

struct Tc3Signature {
  std::string date;              // the timestamp's UTC date, "2019-02-25"
  std::string canonicalRequest;  // POST, /, the empty query, headers, signed headers, body hash
  std::string stringToSign;
  std::string signature;      // 64 lower-case hex digits
  std::string authorization;  // the value of the Authorization header
};

// The request signed with the key pair. Only the Authorization value carries the SecretId;
// the SecretKey appears in nothing returned.
Tc3Signature SignTc3(const Tc3Request& request, std::string_view secretId,
                     std::string_view secretKey);

// The UTC date of Unix seconds as "YYYY-MM-DD".
std::string UtcDate(std::int64_t unixSeconds);

}  // namespace sorvel::services

/*
 * Builds a TC3-HMAC-SHA256 signature for a POST to the root path with no query. SignTc3 forms the
 * canonical request from the two canonical headers and the payload hash. It then hashes that into
 * the string to sign under a date/service/tc3_request scope, derives the signing key from the
 * SecretKey by chained HMACs, and assembles the Authorization value. UtcDate supplies the date
 * that both the scope and the key derivation use.
 */
#include "services/tencent/tc3_signature.h"

#include <chrono>
#include <cstdio>

#include "text/ascii_text.h"
#include "util/digest.h"

namespace sorvel::services {
namespace {

constexpr std::string_view kAlgorithm = "TC3-HMAC-SHA256";
// Must name the headers written into the canonical request, lower-case and in that order, or the
// server computes a different signature.
constexpr std::string_view kSignedHeaders = "content-type;host";
constexpr std::string_view kTerminator = "tc3_request";

// A canonical header's value: lower case, without the white space around it.
std::string CanonicalValue(std::string_view value) {
  // A value of nothing but blanks canonicalises to the empty string.
  const std::size_t first = value.find_first_not_of(" \t");
  if (first == std::string_view::npos)
    return {};
  const std::size_t last = value.find_last_not_of(" \t");
  return text::LowerAscii(value.substr(first, last - first + 1));
}

}  // namespace

std::string UtcDate(std::int64_t unixSeconds) {
  using namespace std::chrono;
  // floor rounds toward earlier days, so negative times also land on the right date: 86399 gives
  // 1970-01-01, 86400 gives 1970-01-02 and -1 gives 1969-12-31.
  const sys_days day = floor<days>(sys_seconds(seconds(unixSeconds)));
  const year_month_day date(day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

Tc3Signature SignTc3(const Tc3Request& request, std::string_view secretId,
                     std::string_view secretKey) {
  Tc3Signature out;
  out.date = UtcDate(request.timestamp);
  // The method, the path and an empty query line come first. Then each header line ends in LF, a
  // blank line closes the header block, and the signed header list and the payload's SHA-256 in
  // hex follow.
  out.canonicalRequest = "POST\n/\n\ncontent-type:" + CanonicalValue(request.contentType) +
                         "\nhost:" + CanonicalValue(request.host) + "\n\n" +
                         std::string(kSignedHeaders) + "\n" + util::Sha256Hex(request.payload);
  const std::string scope =
      out.date + "/" + std::string(request.service) + "/" + std::string(kTerminator);
  out.stringToSign = std::string(kAlgorithm) + "\n" + std::to_string(request.timestamp) + "\n" +
                     scope + "\n" + util::Sha256Hex(out.canonicalRequest);

  // Each step's raw HMAC keys the next, in the order date, service, terminator; only the final
  // signature is turned into hex.
  const std::string secretDate = util::HmacSha256("TC3" + std::string(secretKey), out.date);
  const std::string secretService = util::HmacSha256(secretDate, request.service);
  const std::string secretSigning = util::HmacSha256(secretService, kTerminator);
  out.signature = util::LowerHex(util::HmacSha256(secretSigning, out.stringToSign));
  out.authorization = std::string(kAlgorithm) + " Credential=" + std::string(secretId) + "/" +
                      scope + ", SignedHeaders=" + std::string(kSignedHeaders) +
                      ", Signature=" + out.signature;
  return out;
}

}  // namespace sorvel::services

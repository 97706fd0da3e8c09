// The TC3-HMAC-SHA256 signer over arbitrary hosts, content types, bodies and keys: the parts
// of the signature keep their shapes, and the same request signs the same way.
//
// The input is split at 0xFF bytes into the payload, the SecretKey, the SecretId, the host and
// the content type; its first eight bytes (when there are eight) choose the timestamp, within
// the years a clock can show.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "services/tencent/tc3_signature.h"

namespace {

bool IsLowerHex(std::string_view text, std::size_t length) {
  if (text.size() != length)
    return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
      return false;
  }
  return true;
}

bool IsDate(std::string_view date) {
  if (date.size() != 10 || date[4] != '-' || date[7] != '-')
    return false;
  for (const std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
    if (date[i] < '0' || date[i] > '9')
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sorvel::services;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::uint64_t seed = 0;
  if (bytes.size() >= sizeof seed) {
    std::memcpy(&seed, bytes.data(), sizeof seed);
    bytes.remove_prefix(sizeof seed);
  }
  // 1970-01-01 to 9999-12-31.
  const auto timestamp = static_cast<std::int64_t>(seed % 253402300800u);

  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = bytes.find('\xFF', start);
    parts.push_back(bytes.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos)
      break;
    start = end + 1;
  }
  parts.resize(5);
  const Tc3Request request{parts[3], parts[4], parts[0], "tmt", timestamp};
  const Tc3Signature signature = SignTc3(request, parts[2], parts[1]);

  if (!IsDate(signature.date) || signature.date != UtcDate(timestamp))
    __builtin_trap();
  if (!IsLowerHex(signature.signature, 64))
    __builtin_trap();
  // The canonical request ends with the payload's hash; the string to sign with its own.
  const std::string& canonical = signature.canonicalRequest;
  if (canonical.size() < 65 ||
      !IsLowerHex(std::string_view(canonical).substr(canonical.size() - 64), 64))
    __builtin_trap();
  const std::string scope = signature.date + "/tmt/tc3_request";
  const std::string expected =
      "TC3-HMAC-SHA256 Credential=" + std::string(parts[2]) + "/" + scope +
      ", SignedHeaders=content-type;host, Signature=" + signature.signature;
  if (signature.authorization != expected)
    __builtin_trap();
  if (!signature.stringToSign.starts_with("TC3-HMAC-SHA256\n" + std::to_string(timestamp) + "\n" +
                                          scope + "\n"))
    __builtin_trap();
  // The same request with the same keys signs alike.
  if (SignTc3(request, parts[2], parts[1]).signature != signature.signature)
    __builtin_trap();
  return 0;
}

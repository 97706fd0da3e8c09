// MD5 through the Windows crypto API (BCrypt).
#include "engine/md5_hex.h"

#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

namespace sorvel::engine {
namespace {

// The algorithm provider, opened once for the process; BCrypt allows its use from any thread.
BCRYPT_ALG_HANDLE Md5Provider() {
  static const BCRYPT_ALG_HANDLE provider = [] {
    BCRYPT_ALG_HANDLE handle = nullptr;
    if (BCryptOpenAlgorithmProvider(&handle, BCRYPT_MD5_ALGORITHM, nullptr, 0) != 0)
      handle = nullptr;
    return handle;
  }();
  return provider;
}

}  // namespace

std::string Md5Hex(std::string_view bytes) {
  const BCRYPT_ALG_HANDLE provider = Md5Provider();
  if (provider == nullptr)
    return {};
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (BCryptCreateHash(provider, &hash, nullptr, 0, nullptr, 0, 0) != 0)
    return {};
  unsigned char digest[16];
  bool ok = true;
  // BCryptHashData takes a 32-bit length: long inputs go in pieces.
  while (ok && !bytes.empty()) {
    const std::size_t piece = bytes.size() < 0x40000000u ? bytes.size() : 0x40000000u;
    ok = BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                        static_cast<ULONG>(piece), 0) == 0;
    bytes.remove_prefix(piece);
  }
  ok = ok && BCryptFinishHash(hash, digest, sizeof digest, 0) == 0;
  BCryptDestroyHash(hash);
  if (!ok)
    return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(32);
  for (const unsigned char b : digest) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 0x0F]);
  }
  return out;
}

}  // namespace sorvel::engine

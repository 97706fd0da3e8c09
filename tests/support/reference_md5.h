#pragma once
// MD5 for the fakes' own checks, from a library other than the one the program uses, so a
// fault in the program's digest cannot hide itself (reference_md5_openssl.cpp,
// reference_md5_win.cpp).

#include <string>
#include <string_view>

namespace sorvel::testing {

// 32 lower-case hexadecimal digits.
std::string ReferenceMd5Hex(std::string_view bytes);

}  // namespace sorvel::testing

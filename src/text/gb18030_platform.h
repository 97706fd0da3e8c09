#pragma once
// The platform's GB18030 converter, behind text::Gb18030ToUtf8 and text::Utf8ToGb18030
// (encoding.h): one platform file each (encoding_iconv.cpp, encoding_win.cpp).

#include <optional>
#include <string>
#include <string_view>

namespace sorvel::text {

// The GB18030 bytes of valid UTF-8; nullopt when the converter cannot be used.
std::optional<std::string> EncodeGb18030(std::string_view validUtf8);
// The UTF-8 of GB18030 bytes, with the replacement rules of encoding.h; nullopt when the
// converter cannot be used.
std::optional<std::string> DecodeGb18030(std::string_view gb18030);

}  // namespace sorvel::text

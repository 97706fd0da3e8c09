#pragma once
// Conversions between the program's byte text (GBK, code page 936) and Unicode: the one place
// where text changes encoding. Every byte is converted, NUL bytes included; callers that want
// a text to end at its first NUL cut it themselves.
//
// They behave like the Windows converters the program was designed around: bytes that
// are not valid in the source encoding become U+FFFD, and a character that the target
// code page lacks becomes its default character '?'.

#include <string>
#include <string_view>

namespace sorvel::text {

std::u16string GbkToUtf16(std::string_view gbk);
std::string Utf16ToGbk(std::u16string_view utf16);

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

std::string GbkToUtf8(std::string_view gbk);
std::string Utf8BytesToGbk(std::string_view utf8);

// GBK bytes of a UTF-8 literal: how fixed Chinese texts are written in the sources.
inline std::string Gbk(std::string_view utf8) {
  return Utf8BytesToGbk(utf8);
}

}  // namespace sorvel::text

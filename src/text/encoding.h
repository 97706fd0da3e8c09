#pragma once
// The one place where text changes encoding.
//
// Inside the program text is UTF-8 in std::string, always valid, with CR LF for each line
// break. It changes encoding only at the edges: the windows hold UTF-16, and Config.ini holds
// GB18030 (whose one- and two-byte part is GBK byte for byte, so files written by earlier
// versions read as they always did). Answers of the services are UTF-8 bytes that the legs
// make valid with ValidUtf8 before they hand them on.
//
// Every conversion takes every byte or unit, NUL included, and loses nothing that its target
// can hold: bytes or units that are not valid in the source encoding become U+FFFD (a broken
// UTF-8 sequence one U+FFFD for its longest valid start, a lone surrogate one U+FFFD).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sorvel::text {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// One character of UTF-8 bytes: its code point (U+FFFD for an invalid sequence), the number
// of bytes it takes (at least 1) and whether they were a valid sequence.
struct Utf8Character {
  char32_t codePoint = 0;
  std::size_t length = 1;
  bool valid = true;
};

// The character that starts at byte `at` (below text.size()).
Utf8Character DecodeUtf8At(std::string_view text, std::size_t at);

// Appends the UTF-8 form of a code point (a surrogate code point becomes U+FFFD).
void AppendUtf8(std::string& out, char32_t codePoint);

// The bytes with every invalid sequence replaced by U+FFFD; valid UTF-8 comes back as it is.
std::string ValidUtf8(std::string_view bytes);

// The windows' side.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Config.ini's side: GB18030 bytes, through the platform's converter (encoding_iconv.cpp,
// encoding_win.cpp). Every Unicode character has a GB18030 form, so a round trip keeps every
// text; bytes that are no GB18030 become U+FFFD, a sequence cut off by the end of the text one
// U+FFFD for its lead byte, the bytes after it read on their own. The euro sign is written as
// code page 936 writes it (the single byte 0x80, which the Windows profile API of a Chinese
// system reads as €), and that byte reads back as €.
// ASCII needs no converter. When the platform's converter cannot be used (a C library
// without its conversion modules), reading keeps ASCII and gives one U+FFFD for each other
// character, and writing a text beyond ASCII gives nullopt: a caller must never store a blank
// in its place.
std::string Gb18030ToUtf8(std::string_view gb18030);
std::optional<std::string> Utf8ToGb18030(std::string_view utf8);

}  // namespace sorvel::text

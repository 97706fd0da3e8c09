#pragma once
// The conversions the legs name, between the program's GBK text and the UTF-8 the services
// speak: thin wrappers over text/encoding.h, which does the converting.

#include <string>
#include <string_view>

namespace sorvel::engine {

// UTF-8 bytes of a GBK text (the text of the Baidu signature).
std::string AnsiToUtf8(std::string_view text);

// GBK text of UTF-8 answer bytes. Invalid sequences and characters GBK lacks become the
// converters' replacement characters; unlike text::Utf8BytesToGbk, the text ends at the first
// NUL, if there is one, as the answer text of the Sogou leg does.
std::string Utf8ToGbk(std::string_view bytes);

}  // namespace sorvel::engine

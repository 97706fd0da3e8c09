#pragma once

#include <string>
#include <string_view>

namespace sorvel::engine {

// Decodes the \uXXXX escapes of a service answer (GBK in, GBK out). The escape character is
// the backslash when the text holds a backslash-u anywhere, otherwise the percent sign. An
// escape followed by "u" and four hexadecimal digits becomes that UTF-16 code unit (escaped
// surrogate pairs join into one character); an escape before "u" with fewer than four
// characters left is dropped with its "u"; any other pair, a doubled escape character too, is
// kept as it stands. Characters GBK lacks become '?'; a decoded NUL is dropped, the text after
// it kept. The service answers are read with DecodeJsonString (json_string.h), which knows
// every JSON escape.
std::string UnescapeUnicode(std::string_view text);

}  // namespace sorvel::engine

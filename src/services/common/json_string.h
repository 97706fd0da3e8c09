#pragma once
// The body of a JSON string (the text between its quotes) in a service answer, read without a
// JSON parser and decoded into the program's text (valid UTF-8).

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace sorvel::services {

// The position of the quote that ends a string body starting at `from`, or npos when the
// string is not closed. An escaped quote does not end it (no byte of a multi-byte UTF-8
// character is a quote or a backslash).
std::size_t JsonStringEnd(std::string_view text, std::size_t from);

// Appends the decoded body to `out`:
// - \" \\ \/ \b \f \n \r \t and \uXXXX (either case of hex digits) become their characters;
//   an escaped surrogate pair (\uD842\uDFB7) becomes one character; a lone surrogate
//   becomes U+FFFD.
// - Raw bytes are taken as UTF-8; an invalid sequence becomes U+FFFD.
// - Line breaks and NULs (escaped or not) follow the one rule of line_breaks.h: CR LF for
//   each, a lone CR at the very end dropped, a NUL dropped and the rest of the text kept.
// - An escape JSON does not know, a \u without four hex digits and a backslash at the end are
//   kept as they stand, so no text is lost.
// Decoding stops once `out` is longer than `limit`; callers that bound a result see that.
void AppendDecodedJsonString(std::string& out, std::string_view body,
                             std::size_t limit = std::numeric_limits<std::size_t>::max());

inline std::string DecodeJsonString(std::string_view body) {
  std::string out;
  AppendDecodedJsonString(out, body);
  return out;
}

}  // namespace sorvel::services

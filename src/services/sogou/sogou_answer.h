#pragma once
// Reading a Sogou translation answer by plain text search: no JSON parser.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "services/common/direction.h"

namespace sorvel::services {

// The raw value of "dit": the text between `"dit":"` and `","from"`, or, when that gives
// nothing, between `"dit":"` and `","orig_text"`. Empty when neither marker pair matches.
// White space may stand around the colon and the comma of the markers, so the nested and
// pretty-printed answers of the public web endpoints read like compact ones:
//   {"data": {"translate": {..., "dit": "...",\n "orig_text": "..."}}, "status": 0}
// A byte search: each marker starts with a quote, which is never a byte of a multi-byte UTF-8
// character, so it finds the places a character-aware search finds.
std::string_view SogouValue(std::string_view answer);
inline std::string ExtractSogouTranslation(std::string_view answer) {
  return std::string(SogouValue(answer));
}

// The extracted value made into text: its JSON string escapes decoded and its bytes made valid
// UTF-8 (DecodeJsonString), so every line break is CR LF. English to Chinese gives
// SogouFailureText() when nothing but white space is left.
std::string CleanSogouTranslation(Direction direction, std::string_view extracted);

// True when a try's answer says the endpoint is gone or guarded rather than busy: an error
// status, an HTML page, or an answer without a "dit" key. An empty answer with a success status
// says neither.
bool SaysEndpointGuarded(int status, std::string_view answer);

// True when the text holds nothing but white space (spaces, tabs, CR, LF, full-width spaces):
// no translation to hand on.
bool IsBlankTranslation(std::string_view text);

// The translation in an answer as the endpoint sends it (UTF-8): its "dit" value cleaned.
// nullopt for a failed try: no value, a blank English, or a translation longer than `limit`.
// Only the value is decoded, and not even that when it is too long to clean down to `limit`
// (an escape spends at most 12 bytes on one character), so a huge answer costs little more
// than its own bytes.
std::optional<std::string> ReadSogouAnswer(Direction direction, std::string_view utf8Answer,
                                           std::size_t limit);

}  // namespace sorvel::services

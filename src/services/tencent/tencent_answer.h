#pragma once
// The request body of Tencent Cloud machine translation (TextTranslate) and the reading of its
// answers, in UTF-8 both ways:
//   {"Response": {"TargetText": "...", "Source": "zh", "Target": "en", "RequestId": "..."}}
//   {"Response": {"Error": {"Code": "...", "Message": "..."}, "RequestId": "..."}}

#include <cstddef>
#include <string>
#include <string_view>

#include "services/common/direction.h"

namespace sorvel::services {

// {"SourceText":"...","Source":"zh","Target":"en","ProjectId":0}, the text JSON-escaped.
std::string TencentRequestBody(Direction direction, std::string_view utf8Text);

struct TencentAnswer {
  enum class Kind {
    kTranslated,  // text: the TargetText (UTF-8), every line break CR LF, no NUL
    kError,       // text: the error code, only letters, digits and dots ("?" when unusable)
    kUnreadable,  // no answer of the service's: no JSON, or neither TargetText nor Error
  };
  Kind kind = Kind::kUnreadable;
  std::string text;
};
// An answer larger than this is unreadable without being parsed: the longest translation a
// piece may have (text::LongestTranslation), every character of it escaped, is far less.
inline constexpr std::size_t kLongestTencentAnswer = 8u << 20;
// Values nested deeper than this make the answer unreadable.
inline constexpr std::size_t kMaxTencentAnswerDepth = 64;

// The answer as strict JSON (RFC 8259, through nlohmann-json): anything else is kUnreadable.
// Only the first Response member of the top-level object counts, and in it the first
// TargetText (a string) and Error (an object, whose first Code is the code); nothing else of
// the answer is kept in memory. Byte sequences that are no UTF-8 read as U+FFFD.
TencentAnswer ReadTencentAnswer(std::string_view body);

// How a failed request of the given error code is handled.
enum class TencentErrorKind {
  kRateLimited,  // LimitExceeded.* and RequestLimitExceeded(.*): retried in pace
  kTransient,    // InternalError and its sub-codes: retried after a pause
  kFatal,        // everything else: the leg ends with TencentErrorMessage
};
TencentErrorKind ClassifyTencentError(std::string_view code);

// The Chinese message (UTF-8) a fatal code leaves in the result box: it names the code, what it
// means and what the user should do.
std::string TencentErrorMessage(std::string_view code);
// The message when no SecretId or SecretKey is set: nothing is sent.
std::string TencentMissingKeysMessage();

}  // namespace sorvel::services

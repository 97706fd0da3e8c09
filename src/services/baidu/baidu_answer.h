#pragma once
// Reading a Baidu Translate answer by plain text operations: no JSON parser.

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace sorvel::services {

// The translation in an answer (its bytes as FormPost gives them): the JSON string value of every
// "dst" key in answer order, decoded (DecodeJsonString), joined by CR LF. The answer's strings
// are skipped whole, so "dst" inside a word ("midst") or inside another value never counts;
// white space around the colon is allowed. A "dst" whose value is not a string gives an empty
// paragraph. Empty when the answer holds no "dst" key.
// Reading stops once the translation is longer than `limit`: a caller that bounds the result
// sees a text longer than its bound, and memory and time stay in proportion to the answer.
std::string ExtractBaiduTranslation(std::string_view answer,
                                    std::size_t limit = std::numeric_limits<std::size_t>::max());

// True when the answer is a whole JSON object ("{" ... "}" apart from white space).
// Anything else (an HTML error page, an answer cut off by a broken connection) is no answer
// of the service's, and the try counts as failed.
bool IsWholeBaiduAnswer(std::string_view answer);

// The code of an error answer: the value of "error_code" when the answer carries one and no
// "dst" key. nullopt for every other answer. A value that is not a number comes back as it is.
std::optional<std::string> BaiduErrorCode(std::string_view answer);

// How a failed request of the given code is handled.
enum class BaiduErrorKind {
  kSuccess,    // 52000: no error
  kTransient,  // 52001, 52002, 54003: retried after a pause
  kLongQuery,  // 54005: retried after a longer pause
  kFatal,      // everything else: the leg ends with BaiduErrorMessage
};
BaiduErrorKind ClassifyBaiduError(std::string_view code);

// The Chinese message that a fatal code leaves in the result box: it names the code and
// what the user should check.
std::string BaiduErrorMessage(std::string_view code);

}  // namespace sorvel::services

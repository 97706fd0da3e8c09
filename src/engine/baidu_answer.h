#pragma once
// Reading a Baidu Translate answer by plain text operations: no JSON parser.

#include <optional>
#include <string>
#include <string_view>

namespace sorvel::engine {

// The answer decoded for extraction: \uXXXX escapes decoded (UnescapeUnicode), then every
// backslash-quote pair deleted.
std::string CleanBaiduAnswer(std::string_view answer);

// The translation of a cleaned answer: the value after each "dst" (between the first `":"`
// of its piece and the next quote), joined by CR LF. The stretch before the first "dst" is
// not used; a trailing empty stretch gives no line. Empty when the answer holds no "dst".
std::string ExtractBaiduTranslation(std::string_view cleanedAnswer);

// True when the cleaned answer is a whole JSON object ("{" ... "}" apart from white space).
// Anything else (an HTML error page, an answer cut off by a broken connection) is no answer
// of the service's, and the try counts as failed.
bool IsWholeBaiduAnswer(std::string_view cleanedAnswer);

// The code of an error answer: the value of "error_code" when the answer carries one and no
// "dst". nullopt for every other answer. A value that is not a number comes back as it is.
std::optional<std::string> BaiduErrorCode(std::string_view cleanedAnswer);

// How a failed request of the given code is handled.
enum class BaiduErrorKind {
  kSuccess,    // 52000: no error
  kTransient,  // 52001, 52002, 54003: retried after a pause
  kLongQuery,  // 54005: retried after a longer pause
  kFatal,      // everything else: the leg ends with BaiduErrorMessage
};
BaiduErrorKind ClassifyBaiduError(std::string_view code);

// The Chinese message (GBK) that a fatal code leaves in the result box: it names the code and
// what the user should check.
std::string BaiduErrorMessage(std::string_view code);

}  // namespace sorvel::engine

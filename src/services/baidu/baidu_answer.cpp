/*
 * Reads Baidu Translate answers by scanning bytes, without a JSON parser. DstValues walks the
 * answer once, jumping over each quoted string whole, and yields the raw body of each "dst" value.
 * ExtractBaiduTranslation decodes and joins these bodies, and BaiduErrorCode uses the same walk to
 * rule out translations. Codes are matched by their exact text.
 */
#include "services/baidu/baidu_answer.h"

#include "services/common/json_string.h"
#include "text/byte_text.h"

namespace sorvel::services {
namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n";
// Error codes keep at most this many bytes.
constexpr std::size_t kLongestCode = 32;

bool IsCodeEnd(char c) {
  return c == '"' || c == ',' || c == '}' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// whatItMeans must close the bracket that the prefix opens; the text of every caller ends in one.
std::string Message(std::string_view code, std::string_view whatItMeans,
                    std::string_view whatToCheck) {
  return "百度翻译返回错误（错误码 " + std::string(code) + std::string(whatItMeans) +
         std::string(whatToCheck);
}

// Gives text.size(), not npos, when only white space is left.
std::size_t SkipWhiteSpace(std::string_view text, std::size_t pos) {
  const std::size_t next = text.find_first_not_of(kWhiteSpace, pos);
  return next == std::string_view::npos ? text.size() : next;
}

// Walks an answer from string to string, each skipped whole, and stops at each "dst" key.
// One pass over the answer, whatever it holds.
class DstValues {
 public:
  explicit DstValues(std::string_view answer) : answer_(answer) {}

  // The raw body of the next "dst" key's value: empty for a value that is not a string or is
  // never closed. nullopt when no "dst" key is left.
  std::optional<std::string_view> Next() {
    // Bytes outside strings are stepped over one at a time.
    while (pos_ < answer_.size()) {
      const char c = answer_[pos_];
      if (c != '"') {
        ++pos_;  // a quote is never a byte of a multi-byte character
        continue;
      }
      // A string that never closes ends the walk with nullopt.
      const std::size_t end = JsonStringEnd(answer_, pos_ + 1);
      if (end == std::string_view::npos)
        break;
      // The key is compared undecoded, as the bytes between its quotes.
      const bool isDst = answer_.substr(pos_ + 1, end - pos_ - 1) == "dst";
      pos_ = end + 1;
      if (!isDst)
        continue;
      std::size_t p = SkipWhiteSpace(answer_, pos_);
      if (p >= answer_.size() || answer_[p] != ':')
        continue;  // the word "dst" as a value, not the key
      p = SkipWhiteSpace(answer_, p + 1);
      // For {"dst": 5} this gives an empty body, and the walk resumes at the 5.
      if (p >= answer_.size() || answer_[p] != '"') {
        pos_ = p;
        return std::string_view();
      }
      // An unclosed value gives an empty body now and nullopt on the next call.
      const std::size_t valueEnd = JsonStringEnd(answer_, p + 1);
      if (valueEnd == std::string_view::npos) {
        pos_ = answer_.size();
        return std::string_view();
      }
      pos_ = valueEnd + 1;
      return answer_.substr(p + 1, valueEnd - p - 1);
    }
    pos_ = answer_.size();
    return std::nullopt;
  }

 private:
  std::string_view answer_;
  std::size_t pos_ = 0;
};

}  // namespace

std::string ExtractBaiduTranslation(std::string_view answer, std::size_t limit) {
  std::string translation;
  DstValues values(answer);
  bool first = true;
  while (const auto value = values.Next()) {
    // Values "a", "", "b" give "a\r\n\r\nb".
    if (!first)
      translation += "\r\n";
    first = false;
    AppendDecodedJsonString(translation, *value, limit);
    // A bounded call can stop early; the unbounded default reads every value.
    if (translation.size() > limit)
      break;
  }
  return translation;
}

bool IsWholeBaiduAnswer(std::string_view answer) {
  const std::size_t first = answer.find_first_not_of(kWhiteSpace);
  const std::size_t last = answer.find_last_not_of(kWhiteSpace);
  // last exists whenever first does; "{" alone gives false, because first and last are the same
  // brace.
  return first != std::string_view::npos && answer[first] == '{' && answer[last] == '}';
}

std::optional<std::string> BaiduErrorCode(std::string_view answer) {
  // Any "dst" key, even one with a non-string value, means there is no error code.
  if (DstValues(answer).Next())
    return std::nullopt;
  constexpr std::string_view kKey = "\"error_code\"";
  // The first occurrence of the quoted key is found as plain text, wherever it sits.
  std::size_t pos = text::FindText(answer, kKey);
  if (pos == std::string::npos)
    return std::nullopt;
  pos += kKey.size();
  auto skip = [&](std::string_view chars) {
    while (pos < answer.size() && chars.find(answer[pos]) != std::string::npos) {
      ++pos;
    }
  };
  skip(" \t\r\n");
  if (pos >= answer.size() || answer[pos] != ':')
    return std::nullopt;
  ++pos;
  // Quotes are skipped too, so "error_code":54001 and "error_code": "54001" both give 54001.
  skip(" \t\r\n\"");
  std::string code;
  // Reading stops at a quote, comma, brace or white space; "error_code": , gives an empty code.
  while (pos < answer.size() && !IsCodeEnd(answer[pos]) && code.size() < kLongestCode) {
    code.push_back(answer[pos++]);
  }
  return code;
}

// Any code not listed here, an empty one included, is fatal.
BaiduErrorKind ClassifyBaiduError(std::string_view code) {
  if (code == "52000")
    return BaiduErrorKind::kSuccess;
  if (code == "52001" || code == "52002" || code == "54003")
    return BaiduErrorKind::kTransient;
  if (code == "54005")
    return BaiduErrorKind::kLongQuery;
  return BaiduErrorKind::kFatal;
}

std::string BaiduErrorMessage(std::string_view code) {
  constexpr std::string_view kCheckCredentials = "，请在【参数设置】中检查 APPID 和密钥。";
  constexpr std::string_view kConsole = "，请登录百度翻译开放平台";
  if (code == "52003")
    return Message(code, "：未授权用户）", kCheckCredentials);
  if (code == "54001")
    return Message(code, "：签名错误）", kCheckCredentials);
  if (code == "54000")
    return Message(code, "：必填参数为空）", kCheckCredentials);
  if (code == "54004") {
    return Message(code, "：账户余额不足）", std::string(kConsole) + "查看账户余额并充值。");
  }
  if (code == "58000") {
    return Message(code, "：客户端 IP 非法）",
                   std::string(kConsole) + "检查开发者信息中填写的服务器 IP 地址。");
  }
  if (code == "58001") {
    return Message(code, "：不支持该翻译语言方向）",
                   std::string(kConsole) + "检查已开通服务支持的语言方向。");
  }
  if (code == "58002") {
    return Message(code, "：服务当前已关闭）",
                   std::string(kConsole) + "在管理控制台中开启通用文本翻译服务。");
  }
  if (code == "90107") {
    return Message(code, "：认证未通过或未生效）", std::string(kConsole) + "查看开发者认证状态。");
  }
  // For an unlisted code the bracket closes straight after the number, followed by a general
  // check.
  return Message(
      code, "）",
      "，请在【参数设置】中检查 APPID 和密钥，并登录百度翻译开放平台查看账户和服务状态。");
}

}  // namespace sorvel::services

#include "engine/baidu_answer.h"

#include "engine/engine_texts.h"
#include "engine/unescape_unicode.h"
#include "text/byte_text.h"

#include <vector>

namespace sorvel::engine {
namespace {

constexpr std::string_view kDst = "dst";
constexpr std::string_view kValueStart = "\":\"";
constexpr std::size_t kLongestCode = 32;

bool IsCodeEnd(char c) {
  return c == '"' || c == ',' || c == '}' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string Message(std::string_view code, std::string_view whatItMeans,
                    std::string_view whatToCheck) {
  return Gbk("百度翻译返回错误（错误码 ") + std::string(code) + Gbk(whatItMeans) + Gbk(whatToCheck);
}

}  // namespace

std::string CleanBaiduAnswer(std::string_view answer) {
  return text::ReplaceAll(UnescapeUnicode(answer), "\\\"", "");
}

std::string ExtractBaiduTranslation(std::string_view cleanedAnswer) {
  if (cleanedAnswer.empty())
    return {};
  std::vector<std::string> pieces = text::SplitText(cleanedAnswer, kDst);
  if (pieces.size() > 1 && pieces.back().empty())
    pieces.pop_back();
  std::string translation;
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    const std::string& piece = pieces[i];
    if (i > 1)
      translation += "\r\n";
    const std::size_t start = text::FindText(piece, kValueStart);
    if (start == std::string::npos)
      continue;
    const std::size_t begin = start + kValueStart.size();
    const std::size_t end = text::FindText(piece, "\"", begin);
    if (end == std::string::npos)
      continue;
    // JSON writes "/" as "\/": a translation such as "and/or" must not reach the box as
    // "and\/or". Every other escape stays as it came.
    translation += text::ReplaceAll(std::string_view(piece).substr(begin, end - begin), "\\/", "/");
  }
  return translation;
}

bool IsWholeBaiduAnswer(std::string_view cleanedAnswer) {
  constexpr std::string_view kWhiteSpace = " \t\r\n";
  const std::size_t first = cleanedAnswer.find_first_not_of(kWhiteSpace);
  const std::size_t last = cleanedAnswer.find_last_not_of(kWhiteSpace);
  return first != std::string_view::npos && cleanedAnswer[first] == '{' &&
         cleanedAnswer[last] == '}';
}

std::optional<std::string> BaiduErrorCode(std::string_view cleanedAnswer) {
  if (text::ContainsText(cleanedAnswer, kDst))
    return std::nullopt;
  constexpr std::string_view kKey = "\"error_code\"";
  std::size_t pos = text::FindText(cleanedAnswer, kKey);
  if (pos == std::string::npos)
    return std::nullopt;
  pos += kKey.size();
  auto skip = [&](std::string_view chars) {
    while (pos < cleanedAnswer.size() && chars.find(cleanedAnswer[pos]) != std::string::npos) {
      ++pos;
    }
  };
  skip(" \t\r\n");
  if (pos >= cleanedAnswer.size() || cleanedAnswer[pos] != ':')
    return std::nullopt;
  ++pos;
  skip(" \t\r\n\"");
  std::string code;
  while (pos < cleanedAnswer.size() && !IsCodeEnd(cleanedAnswer[pos]) &&
         code.size() < kLongestCode) {
    code.push_back(cleanedAnswer[pos++]);
  }
  return code;
}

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
  return Message(
      code, "）",
      "，请在【参数设置】中检查 APPID 和密钥，并登录百度翻译开放平台查看账户和服务状态。");
}

}  // namespace sorvel::engine

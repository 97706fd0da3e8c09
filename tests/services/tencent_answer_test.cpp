// The TextTranslate request body and the reading of the service's answers and
// error codes.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "services/tencent/tencent_answer.h"

namespace sorvel::services {
namespace {

// The translation of an answer whose TargetText is the given JSON text; nullopt when the answer
// is unreadable.
std::optional<std::string> TargetTextOf(const std::string& jsonText) {
  const TencentAnswer answer =
      ReadTencentAnswer(R"({"Response":{"TargetText":)" + jsonText + R"(,"RequestId":"r"}})");
  if (answer.kind != TencentAnswer::Kind::kTranslated)
    return std::nullopt;
  return answer.text;
}

TEST(TencentAnswerTest, ReadsStringsWithEveryEscapeIntoUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {R"("plain")", "plain"},
      {R"("a\"b\\c\/d")", "a\"b\\c/d"},
      {R"("\b\f\t")", "\b\f\t"},
      {R"("\u4e2d\u6587")", "中文"},
      {R"("\u00E9\u00e9")", "éé"},
      {R"("raw 中文 ö")", "raw 中文 ö"},
      {R"("\ud83d\ude00 and 😀")", "😀 and 😀"},  // a surrogate pair is one character
      {"\"a\xFF"
       "b\xC3\"",
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"},                                             // bytes that are no UTF-8
      {"\"\xED\xA0\x80\"", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // an encoded surrogate
      {R"("a\u0000b")", "ab"},                                       // a NUL is dropped
  };
  for (const auto& [json, text] : cases)
    EXPECT_EQ(TargetTextOf(json), text) << json;
}

// Only strict JSON is an answer: what the service never sends is no translation.
TEST(TencentAnswerTest, RefusesWhatIsNoJson) {
  const std::string deep(kMaxTencentAnswerDepth + 1, '[');
  const std::string allowed(kMaxTencentAnswerDepth - 2, '[');
  for (const std::string& broken : {
           std::string(R"("\ud83d x")"),
           std::string(R"("\ude00")"),  // lone surrogates
           std::string(R"("\x")"),
           std::string(R"("\u12")"),
           std::string(R"("open)"),
           std::string("\"tab\there\""),
           std::string("\"line\nbreak\""),  // raw controls
           std::string(R"("a", "Extra": -)"),
           std::string(R"("a", "Extra": 1.2.3)"),
           std::string(R"("a", "Extra": 01)"),
           std::string(R"("a", "Extra": tru)"),
           std::string(R"("a", "Extra": [1 2])"),
           std::string(R"("a", "Extra": {'a':1})"),
           std::string(R"("a",})"),
           std::string(R"("a"} x)"),
           R"("a", "Extra": )" + deep + std::string(kMaxTencentAnswerDepth + 1, ']'),
       }) {
    EXPECT_EQ(TargetTextOf(broken), std::nullopt) << broken;
  }
  // Nesting up to the bound reads (the answer's own two objects count).
  EXPECT_EQ(
      TargetTextOf(R"("a", "Extra": )" + allowed + std::string(kMaxTencentAnswerDepth - 2, ']')),
      "a");
  // Numbers, literals and nested values beside the translation are read and let go.
  EXPECT_EQ(TargetTextOf(R"("a", "N": [1, -2.5e3, 0, true, false, null, {"b": {}}])"), "a");
}

// A body past the bound is not parsed at all; one within it keeps no tree: millions of zeros
// in an array beside the translation take no memory beyond their bytes.
TEST(TencentAnswerTest, HugeAnswersAreBoundedBeforeAndWhileParsing) {
  const std::string tooLarge =
      R"({"Response":{"TargetText":")" + std::string(kLongestTencentAnswer, 'x') + R"("}})";
  EXPECT_EQ(ReadTencentAnswer(tooLarge).kind, TencentAnswer::Kind::kUnreadable);
  const std::string sixteenMillionZeros(16'000'000, '0');
  EXPECT_EQ(ReadTencentAnswer(sixteenMillionZeros).kind, TencentAnswer::Kind::kUnreadable);

  std::string zeros = R"({"Response":{"TargetText":"ok","Pad":[)";
  const std::size_t count = kLongestTencentAnswer / 8;
  zeros.reserve(zeros.size() + 2 * count + 8);
  for (std::size_t i = 0; i < count; ++i)
    zeros += "0,";
  zeros += "0]}}";
  const TencentAnswer answer = ReadTencentAnswer(zeros);
  EXPECT_EQ(answer.kind, TencentAnswer::Kind::kTranslated);
  EXPECT_EQ(answer.text, "ok");
}

TEST(TencentAnswerTest, TheRequestBodyIsJsonWithTheTextEscaped) {
  EXPECT_EQ(TencentRequestBody(Direction::ChineseToEnglish, "你好"),
            R"({"SourceText":"你好","Source":"zh","Target":"en","ProjectId":0})");
  const std::string body =
      TencentRequestBody(Direction::EnglishToChinese, "say \"hi\" \\ a/b\r\nline\ttab\x01 😀");
  EXPECT_EQ(body,
            "{\"SourceText\":\"say \\\"hi\\\" \\\\ a/b\\r\\nline\\ttab\\u0001 😀\","
            "\"Source\":\"en\",\"Target\":\"zh\",\"ProjectId\":0}");
  // Bytes that are no UTF-8 never reach the service: they go as U+FFFD.
  EXPECT_EQ(TencentRequestBody(Direction::ChineseToEnglish, "a\xFF"),
            "{\"SourceText\":\"a\uFFFD\",\"Source\":\"zh\",\"Target\":\"en\",\"ProjectId\":0}");
}

TEST(TencentAnswerTest, ReadsTranslationsErrorsAndNothingElse) {
  using Kind = TencentAnswer::Kind;
  const struct {
    std::string body;
    Kind kind;
    std::string text;
  } cases[] = {
      {R"({"Response":{"TargetText":"Hello","Source":"zh","Target":"en","RequestId":"r"}})",
       Kind::kTranslated, "Hello"},
      {"{\n  \"Response\": {\n    \"TargetText\": \"\\u4f60\\u597d\\n\\u4e16\\u754c\",\n"
       "    \"RequestId\": \"r\"\n  }\n}\n",
       Kind::kTranslated, "你好\r\n世界"},
      {R"({"Response":{"TargetText":"a\r\nb\rc\nd\u0000e","RequestId":"r"}})", Kind::kTranslated,
       "a\r\nb\r\nc\r\nde"},
      {R"({"Response":{"TargetText":"","RequestId":"r"}})", Kind::kTranslated, ""},
      {R"({"Response":{"Error":{"Code":"AuthFailure.SignatureFailure","Message":"x"},"RequestId":"r"}})",
       Kind::kError, "AuthFailure.SignatureFailure"},
      // An error wins over a translation next to it.
      {R"({"Response":{"TargetText":"x","Error":{"Code":"InternalError"}}})", Kind::kError,
       "InternalError"},
      {R"({"Response":{"Error":{"Message":"no code"}}})", Kind::kError, "?"},
      {R"({"Response":{"Error":{"Code":"Bad Code <script>"}}})", Kind::kError, "?"},
      {R"({"Response":{"TargetText":42}})", Kind::kUnreadable, ""},
      {R"({"Response":{"RequestId":"r"}})", Kind::kUnreadable, ""},
      {R"({"TargetText":"top level"})", Kind::kUnreadable, ""},
      {R"({"Response":{"TargetText":"cut off)", Kind::kUnreadable, ""},
      {"<html><body>502 Bad Gateway</body></html>", Kind::kUnreadable, ""},
      {"", Kind::kUnreadable, ""},
  };
  for (const auto& c : cases) {
    const TencentAnswer answer = ReadTencentAnswer(c.body);
    EXPECT_EQ(answer.kind, c.kind) << c.body;
    EXPECT_EQ(answer.text, c.text) << c.body;
  }
}

TEST(TencentAnswerTest, ErrorCodesAreRetriedOrEndTheLegWithAClearMessage) {
  const struct {
    std::string code;
    TencentErrorKind kind;
    std::string hint;  // a part of the message that says what to do
  } cases[] = {
      {"LimitExceeded.LimitedAccessFrequency", TencentErrorKind::kRateLimited, ""},
      {"LimitExceeded", TencentErrorKind::kFatal, "配额"},  // the quota, not the rate
      {"RequestLimitExceeded", TencentErrorKind::kRateLimited, ""},
      {"RequestLimitExceeded.UinLimitExceeded", TencentErrorKind::kRateLimited, ""},
      {"InternalError", TencentErrorKind::kTransient, ""},
      {"InternalError.BackendTimeout", TencentErrorKind::kTransient, ""},
      {"AuthFailure.SecretIdNotFound", TencentErrorKind::kFatal, "SecretId 和 SecretKey"},
      {"AuthFailure.InvalidSecretId", TencentErrorKind::kFatal, "SecretId 和 SecretKey"},
      {"AuthFailure.SignatureFailure", TencentErrorKind::kFatal, "SecretId 和 SecretKey"},
      {"AuthFailure.SignatureExpire", TencentErrorKind::kFatal, "时钟不准确"},
      {"FailedOperation.UserNotRegistered", TencentErrorKind::kFatal, "开通机器翻译服务"},
      {"FailedOperation.NoFreeAmount", TencentErrorKind::kFatal, "免费额度已用完"},
      {"FailedOperation.ServiceIsolate", TencentErrorKind::kFatal, "充值"},
      {"AuthFailure.UnauthorizedOperation", TencentErrorKind::kFatal, "权限"},
      {"UnsupportedOperation.TextTooLong", TencentErrorKind::kFatal, "服务和账户状态"},
      // Neither family: a code that merely starts like one is no member of it.
      {"InternalErrorX", TencentErrorKind::kFatal, "服务和账户状态"},
      {"LimitExceededSoon", TencentErrorKind::kFatal, "服务和账户状态"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClassifyTencentError(c.code), c.kind) << c.code;
    if (c.kind != TencentErrorKind::kFatal)
      continue;
    const std::string message = TencentErrorMessage(c.code);
    EXPECT_NE(message.find(c.code), std::string::npos) << c.code;
    EXPECT_NE(message.find("腾讯云机器翻译"), std::string::npos) << c.code;
    EXPECT_NE(message.find(c.hint), std::string::npos) << c.code;
  }
  EXPECT_NE(TencentMissingKeysMessage().find("【参数设置】"), std::string::npos);
}

}  // namespace
}  // namespace sorvel::services

// The JSON reader, the TextTranslate request body and the reading of the service's answers and
// error codes.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "services/common/engine_texts.h"
#include "services/tencent/json_value.h"
#include "services/tencent/tencent_answer.h"

namespace sorvel::engine {
namespace {

TEST(JsonValueTest, ReadsStringsWithEveryEscapeIntoUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {R"("plain")", "plain"},
      {R"("a\"b\\c\/d")", "a\"b\\c/d"},
      {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
      {R"("\u4e2d\u6587")", "中文"},
      {R"("\u00E9\u00e9")", "éé"},
      {R"("raw 中文 ö")", "raw 中文 ö"},
      {R"("\ud83d\ude00 and 😀")", "😀 and 😀"},  // a surrogate pair is one character
      {R"("\ud83d x")", "\xEF\xBF\xBD x"},     // a lone high surrogate
      {R"("\ude00")", "\xEF\xBF\xBD"},         // a lone low surrogate
      {R"("\ud83d\u0041")",
       "\xEF\xBF\xBD"
       "A"},  // a high surrogate before no low one
      {"\"a\xFF"
       "b\xC3\"",
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"},                                             // bytes that are no UTF-8
      {"\"\xED\xA0\x80\"", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // an encoded surrogate
      {R"("\u0000")", std::string(1, '\0')},
  };
  for (const auto& [json, text] : cases) {
    const auto value = ParseJson(json);
    ASSERT_TRUE(value.has_value()) << json;
    EXPECT_TRUE(value->IsString()) << json;
    EXPECT_EQ(value->text, text) << json;
  }
}

TEST(JsonValueTest, ReadsWholeDocumentsAndRefusesAnythingElse) {
  const auto document = ParseJson(
      " {\n \"a\" : [1, -2.5e3, true, false, null, {}],\n"
      " \"b\": {\"c\": \"d\"}, \"a\": \"second\" } \r\n");
  ASSERT_TRUE(document.has_value());
  ASSERT_TRUE(document->IsObject());
  const JsonValue* a = document->Member("a");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->items.size(), 6u);
  EXPECT_EQ(a->items[1].text, "-2.5e3");
  EXPECT_EQ(a->items[2].kind, JsonValue::Kind::kBool);
  EXPECT_EQ(a->items[4].kind, JsonValue::Kind::kNull);
  EXPECT_EQ(document->Member("b")->Member("c")->text, "d");
  EXPECT_EQ(document->Member("missing"), nullptr);
  EXPECT_EQ(a->Member("x"), nullptr);  // no object

  const std::string deep(kMaxJsonDepth + 1, '[');
  for (const std::string& broken :
       {std::string(), std::string("   "), std::string("{"), std::string(R"({"a":1,})"),
        std::string(R"({"a" 1})"), std::string(R"({"a":1} x)"), std::string(R"("\x")"),
        std::string(R"("\u12")"), std::string(R"("open)"), std::string("<html>502</html>"),
        std::string("{'a':1}"), std::string("[1 2]"), std::string("tru"),
        deep + std::string(kMaxJsonDepth + 1, ']')}) {
    EXPECT_FALSE(ParseJson(broken).has_value()) << broken;
  }
  const std::string allowed(kMaxJsonDepth, '[');
  EXPECT_TRUE(ParseJson(allowed + std::string(kMaxJsonDepth, ']')).has_value());
}

TEST(TencentAnswerTest, TheRequestBodyIsJsonWithTheTextEscaped) {
  EXPECT_EQ(TencentRequestBody(Direction::ChineseToEnglish, "你好"),
            R"({"SourceText":"你好","Source":"zh","Target":"en","ProjectId":0})");
  const std::string body =
      TencentRequestBody(Direction::EnglishToChinese, "say \"hi\" \\ a/b\r\nline\ttab\x01 😀");
  EXPECT_EQ(body,
            "{\"SourceText\":\"say \\\"hi\\\" \\\\ a/b\\r\\nline\\ttab\\u0001 😀\","
            "\"Source\":\"en\",\"Target\":\"zh\",\"ProjectId\":0}");
  // What the service reads back is the text as it was.
  const auto parsed = ParseJson(body);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->Member("SourceText")->text, "say \"hi\" \\ a/b\r\nline\ttab\x01 😀");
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
}  // namespace sorvel::engine

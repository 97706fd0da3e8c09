// Reading the services' answers: the Baidu "dst" values and error codes, the Sogou "dit"
// value and its cleaning.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/baidu_answer.h"
#include "engine/engine_texts.h"
#include "engine/sogou_answer.h"

namespace sorvel::engine {
namespace {

std::string BaiduTranslationOf(const std::string& answer) {
  return ExtractBaiduTranslation(CleanBaiduAnswer(answer));
}

TEST(BaiduAnswerTest, ExtractsAndJoinsTheDstValues) {
  const std::pair<std::string, std::string> cases[] = {
      {R"({"from":"en","to":"zh","trans_result":[{"src":"apple","dst":"\u82f9\u679c"}]})",
       Gbk("苹果")},
      {R"({"trans_result":[{"src":"a","dst":"one"},{"src":"b","dst":"two"},{"src":"c","dst":"3"}]})",
       "one\r\ntwo\r\n3"},
      // "midst" splits its paragraph into an empty line.
      {R"({"trans_result":[{"src":"x","dst":"a"},{"src":"y","dst":"midst"}]})", "a\r\n\r\n"},
      {R"({"trans_result":[{"src":"x","dst":"A DST B"}]})", "A DST B"},
      // An escaped quote goes with its backslash; an escaped slash is a slash; other escapes
      // stay as two characters.
      {R"({"trans_result":[{"src":"x","dst":"say \"hi\" now"}]})", "say hi now"},
      {R"({"trans_result":[{"src":"x","dst":"and\/or\nnext"}]})", R"(and/or\nnext)"},
      {R"({"from":"zh","to":"en"})", ""},      // no "dst": no translation
      {"", ""},                                //
      {R"(x"dst":"a"dst)", "a"},               // a trailing empty stretch gives no line
      {R"("dst":"no closing quote)", ""},      //
      {R"("dst" no value)", ""},               //
      {R"(%u4e2d"dst":"%u6587")", Gbk("文")},  // percent escapes without backslash-u
  };
  for (const auto& [answer, translation] : cases) {
    EXPECT_EQ(BaiduTranslationOf(answer), translation) << answer;
  }
}

TEST(BaiduAnswerTest, NeverSplitsInsideATwoByteCharacter) {
  // 0xB5 0x64 is one GBK character whose second byte is 'd'; with "st" after it, the bytes
  // read "dst" only across the character boundary.
  const std::string value = "\xB5\x64st";
  EXPECT_EQ(ExtractBaiduTranslation("{\"dst\":\"" + value + "\"}"), value);
}

TEST(BaiduAnswerTest, FindsTheErrorCodeOfAnAnswerWithoutTranslation) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {R"({"error_code":"54001","error_msg":"Invalid Sign"})", "54001"},
      {R"({"error_code":52003,"error_msg":"UNAUTHORIZED USER"})", "52003"},
      {R"({ "error_code" : "58000" })", "58000"},
      {R"({"error_code":"52000","trans_result":[{"dst":"ok"}]})", std::nullopt},
      {R"({"from":"zh","to":"en"})", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [answer, code] : cases) {
    EXPECT_EQ(BaiduErrorCode(CleanBaiduAnswer(answer)), code) << answer;
  }
}

TEST(BaiduAnswerTest, ClassifiesTheCodes) {
  EXPECT_EQ(ClassifyBaiduError("52000"), BaiduErrorKind::kSuccess);
  for (const char* code : {"52001", "52002", "54003"}) {
    EXPECT_EQ(ClassifyBaiduError(code), BaiduErrorKind::kTransient) << code;
  }
  EXPECT_EQ(ClassifyBaiduError("54005"), BaiduErrorKind::kLongQuery);
  for (const char* code : {"52003", "54000", "54001", "54004", "58000", "58001", "58002", "90107",
                           "12345", "", "abc"}) {
    EXPECT_EQ(ClassifyBaiduError(code), BaiduErrorKind::kFatal) << code;
  }
}

TEST(BaiduAnswerTest, ErrorMessagesNameTheCodeAndWhatToCheck) {
  const std::pair<std::string, std::string> cases[] = {
      {"52003", "APPID 和密钥"}, {"54001", "APPID 和密钥"}, {"54004", "余额"},
      {"58000", "IP"},           {"58001", "语言方向"},     {"58002", "开启"},
      {"90107", "认证"},         {"77777", "APPID 和密钥"},
  };
  for (const auto& [code, hint] : cases) {
    const std::string message = BaiduErrorMessage(code);
    EXPECT_NE(message.find(code), std::string::npos) << code;
    EXPECT_NE(message.find(Gbk(hint)), std::string::npos) << code;
    EXPECT_NE(message.find(Gbk("百度翻译")), std::string::npos) << code;
  }
}

TEST(SogouAnswerTest, ExtractsTheDitValue) {
  const std::pair<std::string, std::string> cases[] = {
      {R"({"dit":"hello","from":"zh-CHS","to":"en"})", "hello"},
      {R"({"from":"en","to":"zh-CHS","dit":"hello","orig_text":"x"})", "hello"},
      {R"({"dit":"hello","to":"en"})", ""},  // neither right marker
      {R"({"dit":"","from":"zh-CHS"})", ""},
      {R"({"dit":"one","from":"a","dit":"two","from":"b"})", "one"},  // the first counts
      {R"({"dit":"cut","from"here","from":"zh-CHS"})", "cut"},
      {R"({"Dit":"hello","from":"zh-CHS"})", ""},  // case-sensitive
      {"<html>502 Bad Gateway</html>", ""},
      {"", ""},
  };
  for (const auto& [answer, value] : cases) {
    EXPECT_EQ(ExtractSogouTranslation(answer), value) << answer;
  }
}

TEST(SogouAnswerTest, CleansByDirection) {
  struct Case {
    Direction direction;
    std::string extracted;
    std::string cleaned;
  };
  const Case cases[] = {
      {Direction::ChineseToEnglish, R"(one\ntwo)", "one\r\ntwo"},
      // Chinese to English keeps the other escapes; they travel on as they are.
      {Direction::ChineseToEnglish, R"(say \"hi\" a\\b \u4e2d \N)", R"(say \"hi\" a\\b \u4e2d \N)"},
      {Direction::EnglishToChinese, R"(one\ntwo)", "one\r\ntwo"},
      {Direction::EnglishToChinese, R"(say \"hi\")", R"(say "hi")"},
      {Direction::EnglishToChinese, R"(a\\b)", "ab"},
      {Direction::EnglishToChinese, R"(\u4e2d)", "u4e2d"},
      {Direction::EnglishToChinese, R"(a\Nb)", "aNb"},  // upper-case N is no line break
      {Direction::EnglishToChinese, R"(\\\)", SogouFailureText()},
      {Direction::EnglishToChinese, R"(\n)", "\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CleanSogouTranslation(c.direction, c.extracted), c.cleaned) << c.extracted;
  }
}

}  // namespace
}  // namespace sorvel::engine

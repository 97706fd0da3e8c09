// Reading the services' answers: JSON string bodies, the Baidu "dst" values and error codes,
// the Sogou "dit" value and its cleaning, and the bound on a translation's length.

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "services/baidu/baidu_answer.h"
#include "services/common/json_string.h"
#include "services/common/leg_notices.h"
#include "services/sogou/sogou_answer.h"
#include "text/translation_bound.h"

namespace sorvel::services {
namespace {

TEST(JsonStringTest, DecodesEveryEscapeAndWritesLineBreaksAsCrLf) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {R"(say \"quoted\" now)", R"(say "quoted" now)"},
      {R"(back\\slash)", R"(back\slash)"},
      {R"(and\/or)", "and/or"},
      {R"(a\tb\bc\fd)", "a\tb\bc\fd"},
      {R"(\u4e2d\u6587)", "中文"},
      {R"(\u4E2D)", "中"},  // either case of hex digits
      {R"(\u0041\u0062)", "Ab"},
      {R"(\ud83d\ude00!)", "😀!"},             // a surrogate pair is one character
      {R"(\uD842\uDFB7)", "𠮷"},              //
      {R"(\ud83d!\ude00)", "\uFFFD!\uFFFD"},  // lone surrogates
      {R"(\ud83d)", "\uFFFD"},                //
      {R"(\\u4e2d)", R"(\u4e2d)"},            // an escaped backslash protects the u
      {R"(\\\u4e2d)", "\\中"},                //
      {R"(100%u4e2d)", "100%u4e2d"},          // percent signs are no escape in JSON
      {R"(\U4e2d \x \u12G4 \u12)", R"(\U4e2d \x \u12G4 \u12)"},  // unknown: kept
      {"end\\", "end\\"},                                        //
      // Line breaks: each is CR LF, whatever the service wrote; no stray CR.
      {R"(one\ntwo)", "one\r\ntwo"},
      {R"(one\r\ntwo)", "one\r\ntwo"},
      {R"(one\rtwo)", "one\r\ntwo"},
      {R"(one\n\ntwo)", "one\r\n\r\ntwo"},
      {R"(one\r\r\ntwo)", "one\r\n\r\ntwo"},
      {R"(one\r\u4e2d\ntwo)", "one\r\n中\r\ntwo"},
      {"one\r\ntwo\nthree\rfour", "one\r\ntwo\r\nthree\r\nfour"},  // raw breaks as well
      {R"(line\r)", "line"},  // the CR of a CR LF the service split at
      {"line\r", "line"},
      {R"(line\n)", "line\r\n"},
      {R"(line\r\n)", "line\r\n"},
      // A NUL is dropped; the text after it stays.
      {R"(ab\u0000cd)", "abcd"},
      {std::string("ab\0cd", 5), "abcd"},
      {R"(line\r\u0000)", "line"},
      // Raw characters are UTF-8 as they stand; a byte that starts no character is U+FFFD.
      {"CO₂ m² Schrödinger 𠮷😀 e\u0301", "CO₂ m² Schrödinger 𠮷😀 e\u0301"},
      {"a\xFF"
       "b",
       "a\uFFFDb"},
      {"𠮷\xE4\xB8", "𠮷\uFFFD"},
      {"\xE4\\n", "\uFFFD\r\n"},  // a broken character takes no escape with it
  };
  for (const auto& [body, decoded] : cases)
    EXPECT_EQ(DecodeJsonString(body), decoded) << body;
}

TEST(JsonStringTest, FindsTheClosingQuoteAfterAnyCharacter) {
  const std::string body = R"(𠮷\"x)";
  EXPECT_EQ(JsonStringEnd(body + "\" tail", 0), body.size());
  // A broken character does not hide the quote after it.
  EXPECT_EQ(JsonStringEnd("\xE4\" tail", 0), 1u);
  EXPECT_EQ(JsonStringEnd("𠮷", 0), std::string_view::npos);
  EXPECT_EQ(JsonStringEnd(R"(a\")", 0), std::string_view::npos);
}

TEST(JsonStringTest, StopsSoonAfterTheLimit) {
  for (const std::string& body : {std::string(100000, 'a'), [] {
                                    std::string escapes;
                                    for (int i = 0; i < 20000; ++i)
                                      escapes += "\\u4e2d";
                                    return escapes;
                                  }()}) {
    std::string out;
    AppendDecodedJsonString(out, body, 1000);
    EXPECT_GT(out.size(), 1000u);
    EXPECT_LT(out.size(), 1000u + 16 * 1024);
  }
}

std::string Dst(std::string_view value) {
  return R"({"from":"zh","to":"en","trans_result":[{"src":"x","dst":")" + std::string(value) +
         R"("}]})";
}

TEST(BaiduAnswerTest, ExtractsAndJoinsTheDstValues) {
  const std::pair<std::string, std::string> cases[] = {
      {R"({"from":"en","to":"zh","trans_result":[{"src":"apple","dst":"\u82f9\u679c"}]})", "苹果"},
      {R"({"trans_result":[{"src":"a","dst":"one"},{"src":"b","dst":"two"},{"src":"c","dst":"3"}]})",
       "one\r\ntwo\r\n3"},
      // "dst" inside words, in the translation or in the source, cuts nothing.
      {Dst("In the midst of change"), "In the midst of change"},
      {Dst("amidst the noise"), "amidst the noise"},
      {R"({"trans_result":[{"src":"a standstill","dst":"\u505c\u6ede"},{"src":"midst","dst":"b"}]})",
       "停滞\r\nb"},
      {R"({"trans_result":[{"src":"dst","dst":"word"}]})", "word"},  // the word as a value
      {Dst(R"(the key \"dst\":\"x\" quoted)"), R"(the key "dst":"x" quoted)"},
      {Dst("A DST B"), "A DST B"},
      {R"({"DST":"no","Dst":"no"})", ""},
      // White space around the colon, as valid JSON allows.
      {R"({"trans_result":[{"src":"x", "dst": "spaced"}]})", "spaced"},
      {"{\"trans_result\":[{\"dst\" :\t\"tab\"},{\"dst\"\r\n:\r\n\"lines\"}]}", "tab\r\nlines"},
      // The values are decoded as JSON strings.
      {Dst(R"(say \"hi\" and\/or a\\b)"), R"(say "hi" and/or a\b)"},
      {Dst(R"(one\ntwo\tthree)"), "one\r\ntwo\tthree"},
      // A service that echoes the CR of each CR LF it split at leaves no stray CR.
      {R"({"trans_result":[{"src":"a\r","dst":"one\r"},{"src":"b","dst":"two"}]})", "one\r\ntwo"},
      {Dst(R"(ab\u0000cd)"), "abcd"},
      {Dst("100%u4e2d"), "100%u4e2d"},
      {R"({"from":"zh","to":"en"})", ""},  // no "dst": no translation
      {"", ""},
      {R"({"dst":null,"dst":"b"})", "\r\nb"},  // a value that is no string: an empty line
      {R"({"dst":"a","dst":"never closed)", "a\r\n"},
      {R"({"dst")", ""},
  };
  for (const auto& [answer, translation] : cases)
    EXPECT_EQ(ExtractBaiduTranslation(answer), translation) << answer;
}

TEST(BaiduAnswerTest, KeepsEveryCharacterRawOrEscaped) {
  const std::pair<std::string, std::string> cases[] = {
      {Dst("CO₂ m² Schrödinger 𠮷😀 e\u0301"), "CO₂ m² Schrödinger 𠮷😀 e\u0301"},
      {Dst(R"(CO\u2082 Schr\u00f6dinger \ud842\udfb7\ud83d\ude00 e\u0301)"),
       "CO₂ Schrödinger 𠮷😀 e\u0301"},
      {Dst("broken \xF0\x9F then dst"), "broken \uFFFD then dst"},
  };
  for (const auto& [answer, translation] : cases)
    EXPECT_EQ(ExtractBaiduTranslation(answer), translation) << answer;
}

TEST(BaiduAnswerTest, ExtractionStopsSoonAfterTheLimit) {
  const std::string markers = [] {
    std::string answer = "{";
    for (int i = 0; i < 200000; ++i)
      answer += R"("dst":"",)";
    return answer + "}";
  }();
  const std::string longValue = Dst(std::string(1 << 20, 'a'));
  for (const std::string& answer : {markers, longValue}) {
    const std::string translation = ExtractBaiduTranslation(answer, 1000);
    EXPECT_GT(translation.size(), 1000u);
    EXPECT_LT(translation.size(), 1000u + 16 * 1024);
  }
  EXPECT_EQ(ExtractBaiduTranslation(markers).size(), 2u * (200000 - 1));
}

TEST(SogouAnswerTest, ReadsTheAnswerAsSentOrGivesAFailedTry) {
  struct Case {
    Direction direction;
    std::string answer;  // UTF-8
    std::size_t limit;
    std::optional<std::string> translation;
  };
  const std::string twelveEach = [] {
    std::string escapes;
    for (int i = 0; i < 10; ++i)
      escapes += R"(\ud83d\ude00)";
    return escapes;
  }();
  const Case cases[] = {
      {Direction::EnglishToChinese, R"({"dit":"苹果\n香蕉","from":"en"})", 100, "苹果\r\n香蕉"},
      {Direction::ChineseToEnglish, R"({"dit":"你\"好","orig_text":"x"})", 100, "你\"好"},
      {Direction::ChineseToEnglish, R"({"dit":"","from":"zh-CHS"})", 100, std::nullopt},
      {Direction::ChineseToEnglish, "<html>502</html>", 100, std::nullopt},
      {Direction::ChineseToEnglish, R"({"dit":" \t\n","from":"zh-CHS"})", 100, std::nullopt},
      {Direction::EnglishToChinese, R"({"dit":" \t\n","from":"en"})", 100, SogouFailureText()},
      {Direction::ChineseToEnglish, R"({"dit":"abcd","from":"zh-CHS"})", 4, "abcd"},
      {Direction::ChineseToEnglish, R"({"dit":"abcde","from":"zh-CHS"})", 4, std::nullopt},
      // Escapes that decode to little still count by what they decode to.
      {Direction::ChineseToEnglish, R"({"dit":")" + twelveEach + R"(","from":"zh-CHS"})", 40,
       "😀😀😀😀😀😀😀😀😀😀"},
      {Direction::ChineseToEnglish, R"({"dit":")" + twelveEach + R"(x","from":"zh-CHS"})", 40,
       std::nullopt},
      // Raw UTF-8 as it stands; a byte that starts no character is U+FFFD.
      {Direction::EnglishToChinese, R"({"dit":"二氧化碳（CO₂）𠮷😀","from":"en"})", 100,
       "二氧化碳（CO₂）𠮷😀"},
      {Direction::EnglishToChinese, "{\"dit\":\"a\xFF\",\"from\":\"en\"}", 100, "a\uFFFD"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadSogouAnswer(c.direction, c.answer, c.limit), c.translation) << c.answer;
}

TEST(TranslationBoundTest, AllowsSixteenTimesTheSourcePlusFourKiBUpToFourMiB) {
  const std::pair<std::size_t, std::size_t> cases[] = {
      {0, 4096},
      {1, 4112},
      {1000, 20096},
      {261887, 4194288},
      {261888, 4194304},
      {10'000'000, 4194304},
      {std::numeric_limits<std::size_t>::max(), 4194304},
  };
  for (const auto& [source, longest] : cases)
    EXPECT_EQ(text::LongestTranslation(source), longest) << source;
  EXPECT_TRUE(text::FitsSource("ab", std::string(4128, 'x')));
  EXPECT_FALSE(text::FitsSource("ab", std::string(4129, 'x')));
}

TEST(BaiduAnswerTest, FindsTheErrorCodeOfAnAnswerWithoutTranslation) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {R"({"error_code":"54001","error_msg":"Invalid Sign"})", "54001"},
      {R"({"error_code":52003,"error_msg":"UNAUTHORIZED USER"})", "52003"},
      {R"({ "error_code" : "58000" })", "58000"},
      {R"({"error_code":"52000","trans_result":[{"dst":"ok"}]})", std::nullopt},
      {R"({"error_code":"54001","error_msg":"sign midst "dst" words"})", "54001"},
      {R"({"from":"zh","to":"en"})", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [answer, code] : cases) {
    EXPECT_EQ(BaiduErrorCode(answer), code) << answer;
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
    EXPECT_NE(message.find(hint), std::string::npos) << code;
    EXPECT_NE(message.find("百度翻译"), std::string::npos) << code;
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

TEST(SogouAnswerTest, ReadsNestedAndPrettyPrintedAnswersLikeCompactOnes) {
  const std::pair<std::string, std::string> cases[] = {
      {R"({"dit": "hello","from":"zh-CHS"})", "hello"},
      {R"({"dit" : "hello" , "from" : "zh-CHS"})", "hello"},
      {"{\"dit\"\t:\r\n\"hello\",\n\t\"from\": \"zh-CHS\"}", "hello"},
      // The public web endpoint's answer, compact and as a saved copy shows it.
      {R"({"data":{"translate":{"qc_type":"1","from":"zh-CHS","text":"你好","to":"en",)"
       R"("dit":"Hello","orig_text":"你好","md5":""}},"status":0})",
       "Hello"},
      {"{\n  \"data\": {\n    \"translate\": {\n      \"from\": \"zh-CHS\",\n      \"to\": "
       "\"en\",\n"
       "      \"dit\": \"Hello \\\"world\\\"\",\n      \"orig_text\": \"你好\"\n    }\n  },\n"
       "  \"status\": 0\n}\n",
       R"(Hello \"world\")"},
      // "dit" as a value is no key; a "dit" key whose value is no string gives nothing.
      {R"({"word":"dit","dit": "x","from":"en"})", "x"},
      {R"({"dit": 5,"from":"en"})", ""},
      {R"({"dit": "hello",  "to": "en"})", ""},
  };
  for (const auto& [answer, value] : cases) {
    EXPECT_EQ(ExtractSogouTranslation(answer), value) << answer;
  }
}

TEST(SogouAnswerTest, TellsAnswersThatSayTheEndpointIsGoneOrGuarded) {
  const struct {
    int status;
    std::string answer;
    bool guarded;
  } cases[] = {
      {502, "", true},
      {403, R"({"dit":"x","from":"en"})", true},
      {200, "<html><body>captcha</body></html>", true},
      {200, "  \r\n<!DOCTYPE html><html></html>", true},
      {200, R"({"status":-1,"message":"verify"})", true},
      {200, R"({"dit":"","from":"en"})", false},  // the field, only empty
      {200, R"({"dit": "x"})", false},
      {200, "", false},  // nothing came back: a broken exchange
      {0, "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SaysEndpointGuarded(c.status, c.answer), c.guarded) << c.status << " " << c.answer;
  }
}

TEST(SogouAnswerTest, DecodesTheEscapesInBothDirections) {
  struct Case {
    std::string extracted;
    std::string chineseToEnglish;
    std::string englishToChinese;
  };
  const Case cases[] = {
      {R"(one\ntwo)", "one\r\ntwo", "one\r\ntwo"},
      {R"(one\r\ntwo\r)", "one\r\ntwo", "one\r\ntwo"},
      {R"(say \"hi\")", R"(say "hi")", R"(say "hi")"},
      {R"(a\\b \/ \t)", "a\\b / \t", "a\\b / \t"},
      {R"(\u4e2d\ud83d\ude00)", "中😀", "中😀"},
      {R"(a\Nb)", R"(a\Nb)", R"(a\Nb)"},  // upper-case N is no line break
      {R"(\\\\)", R"(\\)", R"(\\)"},
      // Nothing left but white space: the Chinese result is the failure text; the English is
      // blank, which the leg retries.
      {R"(\u0000)", "", SogouFailureText()},
      {R"( \n\t)", " \r\n\t", SogouFailureText()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CleanSogouTranslation(Direction::ChineseToEnglish, c.extracted), c.chineseToEnglish)
        << c.extracted;
    EXPECT_EQ(CleanSogouTranslation(Direction::EnglishToChinese, c.extracted), c.englishToChinese)
        << c.extracted;
  }
}

}  // namespace
}  // namespace sorvel::services

// The fake services answer like the real ones: the tests of the legs and jobs rely on it.

#include <gtest/gtest.h>

#include <chrono>

#include "net/form_post.h"
#include "net/web_access.h"
#include "support/fake_baidu_service.h"
#include "support/fake_sogou_service.h"

namespace sorvel::testing {
namespace {

// Checks that the fake Baidu and Sogou services answer like the real ones: how requests are
// signed, how text is escaped, what errors come back, how long answers are delayed and how fields
// are laid out. Each test builds a form body, sends it to the fake's Url() through net::FormPost
// or net::WebAccess, and compares the exact answer string. Every test makes its own fakes; only
// the static Sign and ErrorAnswer helpers are shared.
std::string SignedBody(const std::string& qEncoded, const std::string& q,
                       const std::string& key = FakeBaiduService::kAppKey) {
  // A fixed salt keeps the signature repeatable; the same value goes into the body and into Sign.
  const std::string salt = "1435660288";
  // The sign covers the decoded q, not qEncoded, so a body whose encoded q differs from q fails
  // the sign check.
  return "q=" + qEncoded + "&appid=" + FakeBaiduService::kAppId + "&salt=" + salt +
         "&from=zh&to=en&sign=" + FakeBaiduService::Sign(FakeBaiduService::kAppId, q, salt, key);
}

TEST(FakeBaiduServiceTest, SignsLikeThePublishedExample) {
  EXPECT_EQ(FakeBaiduService::Sign("2015063000000001", "apple", "1435660288", "12345678"),
            "f89f9594663708c1605f3d736d01d2d4");
}

TEST(FakeBaiduServiceTest, AnswersEachLineWithEscapesLikeTheService) {
  FakeBaiduService baidu;
  const std::string answer = net::FormPost(
      baidu.Url(), "POST", SignedBody("%E8%8B%B9%E6%9E%9C%0D%0Aa%2Fb", "苹果\r\na/b"));
  EXPECT_EQ(answer, R"({"from":"zh","to":"en","trans_result":[)"
                    R"({"src":"\u82f9\u679c","dst":"[Baidu zh>en] \u82f9\u679c"},)"
                    R"({"src":"a\/b","dst":"[Baidu zh>en] a\/b"}]})");
}

TEST(FakeBaiduServiceTest, RefusesWhatTheServiceRefuses) {
  FakeBaiduService baidu;
  // A wrong key and a q changed after signing both give the sign error; the other two cases use
  // another appid and an empty q.
  const std::pair<std::string, std::string> cases[] = {
      {SignedBody("apple", "apple", "wrong"), "54001"},
      {SignedBody("apples", "apple"), "54001"},  // q changed after signing
      {"q=apple&appid=1&salt=1&from=zh&to=en&sign=x", "52003"},
      {"q=&appid=2015063000000001&salt=1&from=zh&to=en&sign=x", "54000"},
  };
  for (const auto& [body, code] : cases) {
    EXPECT_EQ(net::FormPost(baidu.Url(), "POST", body), FakeBaiduService::ErrorAnswer(code))
        << body;
  }
  EXPECT_EQ(FakeBaiduService::ErrorAnswer("54001"),
            R"({"error_code":"54001","error_msg":"Invalid Sign"})");
}

// Only a lower bound on elapsed time is checked, so a slow machine cannot fail this test.
TEST(FakeServicesTest, AnswerAfterTheConfiguredDelay) {
  using namespace std::chrono_literals;
  FakeBaiduService baidu;
  FakeSogouService sogou;
  baidu.SetAnswerDelay(150ms);
  sogou.SetAnswerDelay(150ms);
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(net::FormPost(baidu.Url(), "POST", SignedBody("apple", "apple")).empty());
  EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
  net::WebAccessRequest request;
  request.url = sogou.Url();
  // Sogou is reached through WebAccess, which also returns the status.
  request.method = sorvel::net::WebAccessRequest::kPost;
  request.body = "from=en&to=zh-CHS&text=hi";
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(net::WebAccess(request).status, 200);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
}

TEST(FakeSogouServiceTest, DecodesTheFormAndAnswersWithDitBeforeFrom) {
  FakeSogouService sogou;
  net::WebAccessRequest request;
  request.url = sogou.Url();
  request.method = sorvel::net::WebAccessRequest::kPost;
  // Here '+' decodes to a space and %0D%0A to CRLF; dit tags each line and joins the lines with
  // \n, while text echoes the CRLF.
  request.body = "from=zh-CHS&to=en&text=a+%22b%22%0D%0A%E4%B8%AD%5C";
  const auto response = net::WebAccess(request);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body,
            R"({"zly":"zly","dit":"[Sogou zh>en] a \"b\"\n[Sogou zh>en] 中\\",)"
            R"("from":"zh-CHS","to":"en","text":"a \"b\"\r\n中\\","result_code":"0"})");

  // The other layout drops zly and text and adds orig_text after dit; the same request is reused
  // with only its body changed.
  sogou.SetLayout(FakeSogouService::Layout::kDitThenOrigText);
  request.body = "from=en&to=zh-CHS&text=hi";
  EXPECT_EQ(net::WebAccess(request).body,
            R"({"from":"en","to":"zh-CHS","dit":"[Sogou en>zh] hi","orig_text":"hi",)"
            R"("result_code":"0"})");
}

}  // namespace
}  // namespace sorvel::testing

#include "net/redirect_rules.h"

#include <gtest/gtest.h>

namespace sorvel::net {
namespace {

struct RuleCase {
  const char* name;
  const char* method;
  const char* from;
  const char* to;
  bool allowed;
};

class RedirectRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RedirectRules, DecideWhereARequestMayGo) {
  const RuleCase& c = GetParam();
  EXPECT_EQ(RedirectAllowed(c.method, c.from, c.to), c.allowed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RedirectRules,
    ::testing::Values(
        RuleCase{"PostSamePlace", "POST", "https://a.example/x", "https://a.example/y", true},
        RuleCase{"PostDefaultPortWritten", "POST", "https://a.example/x", "https://A.Example:443/y",
                 true},
        RuleCase{"PostLeadingZeroPort", "POST", "http://a.example:8080/", "http://a.example:08080/",
                 true},
        RuleCase{"PostEmptyPortIsDefault", "POST", "https://a.example/", "https://a.example:/y",
                 true},
        RuleCase{"PostUserInfoIgnored", "POST", "https://a.example/", "https://u:p@a.example/y",
                 true},
        RuleCase{"PostDownToHttp", "POST", "https://a.example/", "http://a.example/", false},
        RuleCase{"PostUpToHttps", "POST", "http://a.example/", "https://a.example/", false},
        RuleCase{"PostOtherHost", "POST", "https://a.example/", "https://b.example/", false},
        RuleCase{"PostOtherPort", "POST", "https://a.example/", "https://a.example:8443/", false},
        RuleCase{"PostLoopbackByOtherName", "POST", "https://127.0.0.1:8443/",
                 "https://localhost:8443/", false},
        RuleCase{"PostHostHiddenBehindUserInfo", "POST", "https://a.example/",
                 "https://a.example@b.example/", false},
        RuleCase{"PostHostAfterBackslash", "POST", "https://a.example/",
                 "https://b.example\\@a.example/", false},
        RuleCase{"PutCountsAsCarryingABody", "PUT", "https://a.example/", "https://b.example/",
                 false},
        RuleCase{"GetOtherHost", "GET", "https://a.example/", "https://b.example/", true},
        RuleCase{"GetDownToHttp", "GET", "https://a.example/", "http://a.example/", false},
        RuleCase{"HeadDownToHttp", "HEAD", "https://a.example/", "http://b.example/", false},
        RuleCase{"GetFromHttpAnywhere", "GET", "http://a.example/", "https://b.example:1/", true},
        RuleCase{"GetToOtherScheme", "GET", "https://a.example/", "ftp://a.example/", false},
        RuleCase{"GetToNoUrl", "GET", "https://a.example/", "/relative", false},
        RuleCase{"GetToEmptyHost", "GET", "https://a.example/", "https:///x", false},
        RuleCase{"GetToBadPort", "GET", "https://a.example/", "https://a.example:99999/", false},
        RuleCase{"GetToPortZero", "GET", "https://a.example/", "https://a.example:0/", false},
        RuleCase{"GetToLettersInPort", "GET", "https://a.example/", "https://a.example:8o/", false},
        RuleCase{"PostIpv6Same", "POST", "https://[::1]:8443/a", "https://[::1]:8443/b", true},
        RuleCase{"PostIpv6OtherPort", "POST", "https://[::1]:8443/", "https://[::1]/", false},
        RuleCase{"GetToUnclosedIpv6", "GET", "https://a.example/", "https://[::1/", false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(RedirectRules, ABodyDecidesWhateverTheMethod) {
  EXPECT_FALSE(RedirectAllowedWithBody(true, "https://a.example/", "https://b.example/"));
  EXPECT_TRUE(RedirectAllowedWithBody(false, "https://a.example/", "https://b.example/"));
  EXPECT_FALSE(RedirectAllowedWithBody(false, "https://a.example/", "http://a.example/"));
}

TEST(RedirectRules, SameOrigin) {
  EXPECT_TRUE(SameOrigin("HTTP://A.example/x", "http://a.example:80/y?z"));
  EXPECT_FALSE(SameOrigin("http://a.example/", "https://a.example/"));
  EXPECT_FALSE(SameOrigin("http://a.example/", "http://a.example:81/"));
  EXPECT_FALSE(SameOrigin("http://a.example/", "not a url"));
}

}  // namespace
}  // namespace sorvel::net

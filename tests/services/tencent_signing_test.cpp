// The TC3-HMAC-SHA256 signature against the worked example of the service's signature
// documentation.

#include <gtest/gtest.h>

#include <string>

#include "services/tencent/tc3_signature.h"

namespace sorvel::services {
namespace {

// The payload's SHA-256 is the last line of the canonical request, and the canonical request's
// SHA-256 is the last line of the string to sign, so a mismatch shows which step went wrong.
TEST(Tc3SignatureTest, ReproducesTheWorkedExampleOfTheDocumentation) {
  const std::string payload =
      R"({"Limit": 1, "Filters": [{"Values": ["\u672a\u547d\u540d"], "Name": "instance-name"}]})";
  const Tc3Signature signature = SignTc3(
      {"cvm.tencentcloudapi.com", "application/json; charset=utf-8", payload, "cvm", 1551113065},
      "AKIDz8krbsJ5yKBZQpn74WFkmLPx3EXAMPLE", "Gu5t9xGARNpq86cd98joQYCN3EXAMPLE");
  // The credential scope is the UTC date of the timestamp, the service name passed in, and
  // tc3_request.
  EXPECT_EQ(signature.date, "2019-02-25");
  EXPECT_EQ(signature.canonicalRequest,
            "POST\n/\n\ncontent-type:application/json; charset=utf-8\n"
            "host:cvm.tencentcloudapi.com\n\ncontent-type;host\n"
            "35e9c5b0e3ae67532d3c9f17ead6c90222632e5b1ff7f6e89887f1398934f064");
  EXPECT_EQ(signature.stringToSign,
            "TC3-HMAC-SHA256\n1551113065\n2019-02-25/cvm/tc3_request\n"
            "5ffe6a04c0664d6b969fab9a13bdab201d63ee709638e2749d62a09ca18d7031");
  EXPECT_EQ(signature.signature,
            "72e494ea809ad7a8c8f7a4507b9bddcbaa8e581f516e8da2f66e2c5a96525168");
  EXPECT_EQ(signature.authorization,
            "TC3-HMAC-SHA256 Credential=AKKNm5dvagJ4bHFUHxj68BXvbSIe6QUUQFXR/3409-33-68/dkc/"
            "tc3_request, SignedHeaders=content-type;host, "
            "Signature=72e494ea809ad7a8c8f7a4507b9bddcbaa8e581f516e8da2f66e2c5a96525168");
  // The key never shows in what the signing gives back.
  for (const std::string* part : {&signature.canonicalRequest, &signature.stringToSign,
                                  &signature.signature, &signature.authorization}) {
    EXPECT_EQ(part->find("Gu5t9xGARNpq86cd98joQYCN3EXAMPLE"), std::string::npos);
  }
}

TEST(Tc3SignatureTest, HeaderValuesAreCanonicalAndTheDateIsUtc) {
  // 1551113065 is 2019-02-26 00:44:25 in Beijing: the scope takes the UTC date.
  const Tc3Signature spaced = SignTc3(
      {" TMT.TencentCloudAPI.com ", "Application/JSON; charset=utf-8", "{}", "tmt", 1551113065},
      "id", "key");
  const Tc3Signature plain = SignTc3(
      {"tmt.tencentcloudapi.com", "application/json; charset=utf-8", "{}", "tmt", 1551113065}, "id",
      "key");
  // Surrounding spaces and upper case in the host and content type change nothing: header values
  // are trimmed and lower-cased before they enter the canonical request.
  EXPECT_EQ(spaced.canonicalRequest, plain.canonicalRequest);
  EXPECT_EQ(spaced.signature, plain.signature);
  EXPECT_NE(plain.stringToSign.find("2019-02-25/tmt/tc3_request"), std::string::npos);

  // The cases cross a day boundary at 86399 and 86400, two leap-day edges, and a time past what a
  // signed 32-bit second count holds. They end with -1, which must fall on the day before the
  // epoch rather than round toward zero.
  const std::pair<std::int64_t, std::string> dates[] = {
      {0, "1970-01-01"},          {86399, "1970-01-01"},      {86400, "1970-01-02"},
      {951782400, "2000-02-29"},  {1709251199, "2024-02-29"}, {1709251200, "2024-03-01"},
      {4102444800, "2100-01-01"}, {-1, "1969-12-31"},
  };
  for (const auto& [seconds, date] : dates)
    EXPECT_EQ(UtcDate(seconds), date) << seconds;
}

}  // namespace
}  // namespace sorvel::services

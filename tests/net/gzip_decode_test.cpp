#include "net/gzip_decode.h"

#include <gtest/gtest.h>

#include "support/gzip_fixture.h"

namespace sorvel::net {
namespace {

using testing::GzipHeaderFields;
using testing::GzipMember;

constexpr std::size_t kLimit = 1 << 20;

std::string WithByte(std::string data, std::size_t pos, char value) {
  data[pos] = value;
  return data;
}

struct DecodeCase {
  const char* name;
  std::string input;
  std::string expected;
};

class GzipDecodeTable : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(GzipDecodeTable, DecodesLikeTheGzipReader) {
  const DecodeCase& c = GetParam();
  const std::optional<std::string> decoded = GzipDecode(c.input, kLimit);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(*decoded, c.expected);
}

const std::string kFirst = "{\"dst\":\"first member\"}";
const std::string kSecond = std::string("second \xD6\xD0 member\0with a zero", 28);

INSTANTIATE_TEST_SUITE_P(
    Cases, GzipDecodeTable,
    ::testing::Values(
        DecodeCase{"OneMember", GzipMember(kFirst), kFirst},
        DecodeCase{"EmptyMember", GzipMember(""), ""},
        DecodeCase{
            "AllOptionalHeaderFieldsSkipped",
            GzipMember(kFirst, GzipHeaderFields{"xtra\0field", "name.json", "a comment", true}),
            kFirst},
        DecodeCase{"TwoMembersJoined", GzipMember(kFirst) + GzipMember(kSecond), kFirst + kSecond},
        DecodeCase{"NoMagicPassesUnchanged", "plain {\"dst\":1}", "plain {\"dst\":1}"},
        DecodeCase{"SingleMagicBytePassesUnchanged", "\x1F", "\x1F"},
        DecodeCase{"DataAfterAMemberPassesUnchanged", GzipMember(kFirst) + "trailing text",
                   kFirst + "trailing text"},
        DecodeCase{"WrongMethodGivesEmpty", WithByte(GzipMember(kFirst), 2, 7), ""},
        DecodeCase{"ReservedFlagGivesEmpty", WithByte(GzipMember(kFirst), 3, '\x20'), ""},
        DecodeCase{"HeaderCutShortGivesEmpty", GzipMember(kFirst).substr(0, 6), ""},
        DecodeCase{"NameWithoutEndGivesEmpty",
                   std::string("\x1F\x8B\x08\x08\0\0\0\0\0\x03name", 14), ""},
        // Block type 3 does not exist: the second member fails at once.
        DecodeCase{"BadDeflateDataAfterAGoodMember",
                   GzipMember(kFirst) + WithByte(GzipMember(kSecond), 10, '\xFF'), kFirst},
        DecodeCase{"FaultyHeaderAfterAGoodMember",
                   GzipMember(kFirst) + WithByte(GzipMember(kSecond), 2, 9), kFirst},
        // The bytes inflated before the failed check stay; nothing after them is decoded.
        DecodeCase{"CrcMismatchStopsDecoding",
                   [] {
                     std::string bad = GzipMember(kFirst);
                     bad[bad.size() - 8] ^= 0x01;
                     return bad + GzipMember(kSecond);
                   }(),
                   kFirst},
        DecodeCase{
            "MissingTrailerKeepsTheInflatedBytes",
            GzipMember(kFirst).substr(0, GzipMember(kFirst).size() - 8) + GzipMember(kSecond),
            kFirst}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(GzipDecode, BoundIsInclusive) {
  const std::string data(1000, 'a');
  EXPECT_EQ(GzipDecode(GzipMember(data), 1000), data);
  EXPECT_EQ(GzipDecode(GzipMember(data), 999), std::nullopt);
  // Raw data passed through counts against the bound too.
  EXPECT_EQ(GzipDecode(GzipMember(data) + "xy", 1001), std::nullopt);
}

TEST(GzipDecode, BombStopsAtTheBound) {
  const std::string bomb = testing::GzipOfZeros(std::size_t{64} << 20);
  EXPECT_EQ(GzipDecode(bomb, std::size_t{1} << 20), std::nullopt);
}

}  // namespace
}  // namespace sorvel::net

#include "config/credential_scrambler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include "text/encoding.h"

namespace sorvel::config {
namespace {

// Default table, 1-based positions used below:
//  1 Z  2 y  3 9  4 X  5 w  6 8  7 V  8 u  9 7 10 T 11 s 12 6 13 R 14 q 15 5 16 P
// 17 o 18 4 19 N 20 m 21 3 22 L 23 k 24 2 25 J 26 i 27 1 28 H 29 g 30 0 31 F 32 e
// 33 Y 34 z 35 W 36 x 37 U 38 v 39 S 40 t 41 Q 42 r 43 O 44 p 45 M 46 n 47 K 48 l
// 49 I 50 j 51 G 52 h 53 E 54 f 55 D 56 d 57 C 58 c 59 B 60 b 61 A 62 a

// Fixes the tick count and the counter for one test and restores the clock afterwards.
class FixedTicks : public ::testing::Test {
 protected:
  void Fix(std::uint32_t ticks, std::uint32_t counter) {
    SetTickSourceForTesting([ticks] { return ticks; });
    SetScrambleCounterForTesting(counter);
  }
  void TearDown() override { SetTickSourceForTesting({}); }
};

TEST(CredentialScrambler, DefaultTableHasSixtyTwoDistinctCharacters) {
  EXPECT_EQ(kDefaultCodeTable.size(), 62u);
  EXPECT_EQ(std::set<char>(kDefaultCodeTable.begin(), kDefaultCodeTable.end()).size(), 62u);
}

TEST_F(FixedTicks, ScramblesExactlyAsWorkedOutByHand) {
  // T = 0, C = 0, text "Key" (K = 75, e = 101, y = 121).
  // Byte 1: seed 0, C -> 0 + 0 + 100 = 100; state = 2531011, >> 16 = 38, r = 38 mod 6 = 2.
  //         x = 75 ^ 2 = 73; 73 mod 62 = 11 -> pos 12 '6'; 73 div 62 = 1 -> 8 + 2 + 1 = 11 's'.
  // Byte 2: seed 100, C -> 100 + 100 + 100 = 300; state = 100 * 214013 + 2531011 = 23932311,
  //         >> 16 = 365, r = 5. x = 101 ^ 5 = 96; 96 mod 62 = 34 -> pos 35 'W';
  //         96 div 62 = 1 -> 8 + 5 + 1 = 14 'q'.
  // Byte 3: seed 300, C -> 300 + 44 + 100 = 444; state = 66734911, >> 16 = 1018, r = 4.
  //         x = 121 ^ 4 = 125; 125 mod 62 = 1 -> pos 2 'y'; 125 div 62 = 2 -> 16 + 4 + 1 = 21 '3'.
  Fix(0, 0);
  EXPECT_EQ(ScrambleCredential("Key"), "6sWqy3");
  EXPECT_EQ(ScrambleCounter(), 444u);
}

TEST_F(FixedTicks, SeedWrapsAroundTwoToTheThirtySecond) {
  // T = 2^32 - 1, C = 10: seed = (2^32 - 1 + 10) mod 2^32 = 9, C -> 10 + 9 + 100 = 119.
  // state = 9 * 214013 + 2531011 = 4457128, >> 16 = 68, r = 68 mod 6 = 2.
  // 'A' = 65, x = 67; 67 mod 62 = 5 -> pos 6 '8'; 67 div 62 = 1 -> 8 + 2 + 1 = 11 's'.
  Fix(0xFFFFFFFFu, 10);
  EXPECT_EQ(ScrambleCredential("A"), "8s");
  EXPECT_EQ(ScrambleCounter(), 119u);
}

TEST_F(FixedTicks, GeneratorStateWrapsAndDropsBitThirtyOne) {
  // T = 100000, C = 0, text 中 = D6 D0 in GBK.
  // Byte 1: seed 100000, C -> 0 + 160 + 100 = 260 (100000 mod 256 = 160).
  //   state = (100000 * 214013 + 2531011) mod 2^32 = 21403831011 - 4 * 2^32 = 4223961827;
  //   >> 16 = 64452, bits 16..30 = 64452 - 32768 = 31684, r = 31684 mod 6 = 4.
  //   x = 214 ^ 4 = 210; 210 mod 62 = 24 -> pos 25 'J'; 210 div 62 = 3 -> 24 + 4 + 1 = 29 'g'.
  // Byte 2: seed 100260, C -> 260 + 164 + 100 = 524.
  //   state = 21459474391 - 4 * 2^32 = 4279605207; >> 16 = 65301 -> 32533, r = 1.
  //   x = 208 ^ 1 = 209; 209 mod 62 = 23 -> pos 24 '2'; 209 div 62 = 3 -> 24 + 1 + 1 = 26 'i'.
  Fix(100000, 0);
  EXPECT_EQ(ScrambleCredential("\xD6\xD0"), "Jg2i");
  EXPECT_EQ(ScrambleCounter(), 524u);
}

TEST(CredentialScrambler, DescramblesHandMadePairs) {
  struct Case {
    const char* name;
    std::string scrambled;
    std::string plain;
  };
  const std::vector<Case> cases = {
      {"empty", "", ""},
      // '2' = 50 with r = 0: pos 51 'G', pos 1 'Z'.
      {"r zero", "GZ", "2"},
      // 49 with r = 1, 3 and 5 gives '0', '2' and '4': the second character carries r.
      {"r carried", "jyjXj8", "024"},
      {"worked example", "6sWqy3", "Key"},
      {"two-byte character", "Jg2i", "\xD6\xD0"},
      // Odd length: the lone 'y' (index 1) is read with i2 = 0 and gives byte 1.
      {"odd length", "GZy", "2\x01"},
      // A first character outside the table: i1 = -2, with 'Z' (i2 = 0): -2 & 0xFF = 0xFE.
      {"first outside", "#Z", "\xFE"},
      // A second character outside the table: i2 = -2, q = 0, r = -2; 'G' (50):
      // 50 ^ -2 -> low 8 bits 0xCC.
      {"second outside", "G#", "\xCC"},
      // Both outside: (-2 & 0xFF) ^ (-2 & 0xFF) = 0, so the text ends there.
      {"zero byte ends the text", "GZ##GZ", "2"},
      // 'a' (index 61) with 'v' (index 37 = 4 * 8 + 5): (4 * 62 + 61) & 0xFF = 53, ^ 5 = 48.
      {"low 8 bits", "av", "0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DescrambleCredential(c.scrambled), c.plain) << c.name;
  }
}

TEST(CredentialScrambler, OddLengthKeepsEveryFullPair) {
  const std::string scrambled = ScrambleCredential("abc");
  ASSERT_EQ(scrambled.size(), 6u);
  const std::string cut = scrambled.substr(0, 5);
  const auto last = static_cast<unsigned char>(kDefaultCodeTable.find(cut.back()));
  const std::string restored = DescrambleCredential(cut);
  if (last == 0) {
    EXPECT_EQ(restored, "ab");  // 'Z' at index 0 gives a zero byte, which ends the text
  } else {
    EXPECT_EQ(restored, std::string("ab") + static_cast<char>(last));
  }
}

TEST(CredentialScrambler, RoundTripsEveryByteWithEveryDraw) {
  std::string all;
  for (int b = 1; b < 256; ++b)
    all += static_cast<char>(b);
  for (std::uint32_t ticks = 0; ticks < 12; ++ticks) {
    SetTickSourceForTesting([ticks] { return ticks; });
    const std::string scrambled = ScrambleCredential(all);
    ASSERT_EQ(scrambled.size(), all.size() * 2);
    for (std::size_t i = 0; i < scrambled.size(); i += 2) {
      EXPECT_NE(kDefaultCodeTable.find(scrambled[i]), std::string_view::npos);
      // The second character of a pair is always among the first 38 of the table.
      EXPECT_LT(kDefaultCodeTable.find(scrambled[i + 1]), 38u);
    }
    EXPECT_EQ(DescrambleCredential(scrambled), all);
  }
  SetTickSourceForTesting({});
}

TEST(CredentialScrambler, ChineseTakesFourCharactersPerCharacter) {
  // As Config.ini stores them: GB18030, which is GBK for these.
  const std::string plain = text::Utf8ToGb18030("百度密钥").value();
  ASSERT_EQ(plain.size(), 8u);
  const std::string scrambled = ScrambleCredential(plain);
  EXPECT_EQ(scrambled.size(), 16u);
  EXPECT_EQ(DescrambleCredential(scrambled), plain);
}

TEST(CredentialScrambler, SameTextScramblesDifferentlyAsARule) {
  // The counter moves on with every byte, so even an unchanged clock gives new draws.
  std::set<std::string> seen;
  for (int i = 0; i < 10; ++i) {
    const std::string scrambled = ScrambleCredential("20240101000123456");
    EXPECT_EQ(DescrambleCredential(scrambled), "20240101000123456");
    seen.insert(scrambled);
  }
  EXPECT_GT(seen.size(), 1u);
}

TEST(CredentialScrambler, CallerSuppliedTable) {
  // 46 distinct characters: just enough for every second position (5 * 8 + 5 = 45).
  const std::string table = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRST";
  ASSERT_EQ(table.size(), 46u);
  std::string all;
  for (int b = 1; b < 256; ++b)
    all += static_cast<char>(b);
  const std::string scrambled = ScrambleCredential(all, table);
  EXPECT_EQ(scrambled.size(), all.size() * 2);
  EXPECT_EQ(scrambled.find_first_not_of(table), std::string::npos);
  EXPECT_EQ(DescrambleCredential(scrambled, table), all);
  // Read with the default table it is bytes without meaning, but no error.
  EXPECT_NE(DescrambleCredential(scrambled), all);
}

TEST(CredentialScrambler, DegenerateTablesAreSafe) {
  EXPECT_EQ(ScrambleCredential("abc", ""), "");
  EXPECT_EQ(DescrambleCredential("abc", ""), "");  // i1 = i2 = -2: a zero byte at once
  // A table too short for the second position: that character is left out.
  const std::string shortTable = "0123456789";
  const std::string scrambled = ScrambleCredential("\xFF", shortTable);
  EXPECT_EQ(scrambled.size(), 1u);
}

TEST(CredentialScrambler, CounterIsSafeFromSeveralThreads) {
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 200; ++i) {
        const std::string plain = "key-" + std::to_string(t) + "-" + std::to_string(i);
        if (DescrambleCredential(ScrambleCredential(plain)) != plain)
          ++failures[static_cast<std::size_t>(t)];
      }
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace sorvel::config

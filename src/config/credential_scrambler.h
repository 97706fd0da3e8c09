#pragma once
// The reversible scrambling of the APPID and key in Config.ini.
//
// Every byte b of the plain text becomes two characters of a code table of L characters:
// with a small random r (0 to 5) and x = b XOR r, the characters at 0-based positions
// x mod L and (x div L) * 8 + r. The text carries r, so any r restores. r comes from a
// generator reseeded before every byte from the millisecond tick count T and a process-wide
// counter C: seed = (T + C) mod 2^32, then C += (seed mod 256) + 100; the generator is
// state = state * 214013 + 2531011 (mod 2^32), output bits 16 to 30, r = output mod 6.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace sorvel::config {

inline constexpr std::string_view kDefaultCodeTable =
    "Zy9Xw8Vu7Ts6Rq5Po4Nm3Lk2Ji1Hg0FeYzWxUvStQrOpMnKlIjGhEfDdCcBbAa";

// Two table characters for each byte, 2n characters in all. The table is used as given
// (its bytes are its characters); with an empty table nothing can be written and the result
// is empty, and a position past the end of a short table adds nothing.
std::string ScrambleCredential(std::string_view plain, std::string_view table = kDefaultCodeTable);

// The bytes restored pair by pair. A character not in the table counts as position -1, the
// missing second character of an odd-length text as position 1; each byte is the low 8 bits
// of the arithmetic, and the text ends before the first zero byte.
std::string DescrambleCredential(std::string_view scrambled,
                                 std::string_view table = kDefaultCodeTable);

// The millisecond tick count T: milliseconds of the monotonic clock (time since boot on
// Linux), modulo 2^32.
std::uint32_t MillisecondTicks();

// Tests fix T through this seam; an empty function restores MillisecondTicks.
void SetTickSourceForTesting(std::function<std::uint32_t()> source);

// The counter C. It lives for the whole process and only tests set it.
std::uint32_t ScrambleCounter();
void SetScrambleCounterForTesting(std::uint32_t value);

}  // namespace sorvel::config

#include "config/credential_scrambler.h"

#include <chrono>
#include <mutex>

namespace sorvel::config {
namespace {

// The counter and the tick seam are process-wide; scrambling normally runs on the UI
// thread only, but the lock makes a call from any other thread safe as well.
std::mutex seedMutex;
std::uint32_t counter = 0;
std::function<std::uint32_t()> tickSource;

// Reseeds from the tick count and the counter and draws r, 0 to 5.
int DrawScrambleNumber() {
  std::lock_guard lock(seedMutex);
  const std::uint32_t ticks = tickSource ? tickSource() : MillisecondTicks();
  const std::uint32_t seed = ticks + counter;  // unsigned arithmetic wraps mod 2^32
  counter += (seed % 256) + 100;
  const std::uint32_t state = seed * 214013u + 2531011u;
  const std::uint32_t output = (state >> 16) & 0x7FFF;
  return static_cast<int>(output % 6);
}

// The 0-based position of c in the table, or -2 when it is missing (position -1, minus 1).
std::int64_t IndexInTable(char c, std::string_view table) {
  const std::size_t found = table.find(c);
  return found == std::string_view::npos ? -2 : static_cast<std::int64_t>(found);
}

}  // namespace

std::string ScrambleCredential(std::string_view plain, std::string_view table) {
  std::string scrambled;
  if (table.empty())
    return scrambled;
  scrambled.reserve(plain.size() * 2);
  const std::size_t length = table.size();
  for (const char byte : plain) {
    const unsigned r = static_cast<unsigned>(DrawScrambleNumber());
    const unsigned x = static_cast<unsigned char>(byte) ^ r;
    scrambled += table[x % length];
    const std::size_t second = (x / length) * 8 + r;
    if (second < length)
      scrambled += table[second];
  }
  return scrambled;
}

std::string DescrambleCredential(std::string_view scrambled, std::string_view table) {
  std::string plain;
  plain.reserve(scrambled.size() / 2 + 1);
  const auto length = static_cast<std::int64_t>(table.size());
  for (std::size_t i = 0; i < scrambled.size(); i += 2) {
    const std::int64_t i1 = IndexInTable(scrambled[i], table);
    // An odd-length text has no second character: the empty text is found at position 1.
    const std::int64_t i2 = i + 1 < scrambled.size() ? IndexInTable(scrambled[i + 1], table) : 0;
    const std::int64_t q = i2 / 8;  // truncates toward zero, so r is negative for i2 = -2
    const std::int64_t r = i2 - 8 * q;
    std::int64_t v = (q * length + i1) & 0xFF;
    v = (v ^ r) & 0xFF;
    if (v == 0)
      break;
    plain += static_cast<char>(v);
  }
  return plain;
}

std::uint32_t MillisecondTicks() {
  const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

void SetTickSourceForTesting(std::function<std::uint32_t()> source) {
  std::lock_guard lock(seedMutex);
  tickSource = std::move(source);
}

std::uint32_t ScrambleCounter() {
  std::lock_guard lock(seedMutex);
  return counter;
}

void SetScrambleCounterForTesting(std::uint32_t value) {
  std::lock_guard lock(seedMutex);
  counter = value;
}

}  // namespace sorvel::config

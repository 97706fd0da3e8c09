#pragma once
// Control of the look-up that hangs on demand (hanging_lookup.cpp, built as the shared library
// sorvel_hanging_lookup). A test program that has it preloaded reaches its two functions by
// name; one that has not finds none and skips the tests that need it.

namespace sorvel::testing {

// Look-ups of this name hang until released. It lies in a domain reserved for tests, so a
// look-up that escaped the library would still never reach a real host.
inline constexpr char kHangingHostName[] = "hang.sorvel.test";

// The library's functions, found by name in the running process.
class HangingLookup {
 public:
  // False when the library is not loaded into this process.
  static bool Available();
  // How many look-ups are hanging now.
  static int Waiting();
  // Ends every look-up hanging now; later ones hang again.
  static void ReleaseAll();
};

}  // namespace sorvel::testing

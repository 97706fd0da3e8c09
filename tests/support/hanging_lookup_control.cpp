/*
 * Finds the hanging look-up library's two functions by name among the symbols already in the
 * process, afresh on each call, and forwards to them. When they are absent, Waiting answers 0 and
 * ReleaseAll does nothing.
 */
#include <dlfcn.h>

#include "support/hanging_lookup.h"

namespace sorvel::testing {
namespace {

using WaitingFn = int (*)();
using ReleaseFn = void (*)();

WaitingFn WaitingFunction() {
  // RTLD_DEFAULT searches only what is already loaded, so nothing is opened here; null when the
  // name is not found.
  return reinterpret_cast<WaitingFn>(::dlsym(RTLD_DEFAULT, "SorvelHangingLookups"));
}

ReleaseFn ReleaseFunction() {
  return reinterpret_cast<ReleaseFn>(::dlsym(RTLD_DEFAULT, "SorvelReleaseHangingLookups"));
}

}  // namespace

bool HangingLookup::Available() {
  return WaitingFunction() != nullptr && ReleaseFunction() != nullptr;
}

int HangingLookup::Waiting() {
  const WaitingFn waiting = WaitingFunction();
  return waiting == nullptr ? 0 : waiting();
}

void HangingLookup::ReleaseAll() {
  if (const ReleaseFn release = ReleaseFunction()) {
    release();
  }
}

}  // namespace sorvel::testing

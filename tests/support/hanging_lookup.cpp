// A getaddrinfo that hangs on demand, for tests of stops and time-outs during a name look-up.
// Preloaded into a test process (LD_PRELOAD), it makes every look-up of kHangingHostName wait
// until the test releases it (or a minute passes) and then fail as an unknown name; every
// other name goes to the real getaddrinfo. The hanging name never reaches a real resolver.

#include "support/hanging_lookup.h"

#include <dlfcn.h>
#include <netdb.h>
#include <strings.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

std::mutex mutex;
std::condition_variable released;
unsigned long generation = 0;
int waiting = 0;

using GetAddrInfo = int (*)(const char*, const char*, const addrinfo*, addrinfo**);

int Hang() {
  std::unique_lock lock(mutex);
  const unsigned long mine = generation;
  ++waiting;
  released.wait_for(lock, std::chrono::minutes(1), [mine] { return generation != mine; });
  --waiting;
  return EAI_NONAME;
}

}  // namespace

extern "C" {

int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** res) {
  if (node != nullptr && ::strcasecmp(node, sorvel::testing::kHangingHostName) == 0) {
    return Hang();
  }
  static const auto real = reinterpret_cast<GetAddrInfo>(::dlsym(RTLD_NEXT, "getaddrinfo"));
  if (real == nullptr) {
    return EAI_SYSTEM;
  }
  return real(node, service, hints, res);
}

int SorvelHangingLookups() {
  std::lock_guard lock(mutex);
  return waiting;
}

void SorvelReleaseHangingLookups() {
  {
    std::lock_guard lock(mutex);
    ++generation;
  }
  released.notify_all();
}

}  // extern "C"

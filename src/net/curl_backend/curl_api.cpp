/*
 * Loads libcurl at run time. The first call to Load(), from any thread, opens the shared library,
 * looks up every function the Api struct holds and initialises libcurl. Every later call returns
 * that same result, so a failure is never retried.
 */
#include "net/curl_backend/curl_api.h"

#include <dlfcn.h>

#include <mutex>

namespace sorvel::net::curl {
namespace {

// The soname libcurl 7 and 8 keep.
constexpr char kLibrary[] = "libcurl.so.4";

// Stores the symbol's address in the caller's pointer, cast to that pointer's own type, and
// returns false when the library lacks the name.
template <typename Function>
bool Find(void* library, const char* name, Function*& function) {
  function = reinterpret_cast<Function*>(dlsym(library, name));
  return function != nullptr;
}

const Api* LoadOnce() {
  // Kept for the rest of the process: handles made through it may live until exit.
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr)
    return nullptr;
  // Static, so the returned pointer stays valid for the rest of the process; it is filled only
  // here, under Load()'s call_once.
  static Api api;
  // The && chain stops at the first missing name, which leaves api partly filled, but the function
  // then returns null.
  const bool found = Find(library, "curl_global_init", api.globalInit) &&
                     Find(library, "curl_easy_init", api.easyInit) &&
                     Find(library, "curl_easy_cleanup", api.easyCleanup) &&
                     Find(library, "curl_easy_setopt", api.easySetopt) &&
                     Find(library, "curl_easy_getinfo", api.easyGetinfo) &&
                     Find(library, "curl_slist_append", api.slistAppend) &&
                     Find(library, "curl_slist_free_all", api.slistFreeAll) &&
                     Find(library, "curl_multi_init", api.multiInit) &&
                     Find(library, "curl_multi_cleanup", api.multiCleanup) &&
                     Find(library, "curl_multi_add_handle", api.multiAddHandle) &&
                     Find(library, "curl_multi_remove_handle", api.multiRemoveHandle) &&
                     Find(library, "curl_multi_perform", api.multiPerform) &&
                     Find(library, "curl_multi_poll", api.multiPoll) &&
                     Find(library, "curl_multi_wakeup", api.multiWakeup) &&
                     Find(library, "curl_multi_info_read", api.multiInfoRead);
  if (!found || api.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
    return nullptr;
  return &api;
}

}  // namespace

const Api* Load() {
  static std::once_flag once;
  static const Api* api = nullptr;
  std::call_once(once, [] { api = LoadOnce(); });
  return api;
}

}  // namespace sorvel::net::curl

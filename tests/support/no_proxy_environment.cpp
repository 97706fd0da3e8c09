// The tests talk to servers on 127.0.0.1 only: a proxy configured in the environment of the
// machine running them must not reroute their requests.

#include <cstdlib>
#include <initializer_list>

namespace {

const bool kProxyVariablesCleared = [] {
  for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                           "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
    ::unsetenv(name);
  }
  return true;
}();

}  // namespace

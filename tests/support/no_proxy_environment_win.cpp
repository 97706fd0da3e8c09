// The tests talk to servers on 127.0.0.1 only: a proxy configured in the environment (which
// Wine hands on from the machine running the tests) must not reroute their requests.

#include <stdlib.h>

#include <initializer_list>

namespace {

const bool kProxyVariablesCleared = [] {
  for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                           "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
    _putenv_s(name, "");  // an empty value removes the variable
  }
  return true;
}();

}  // namespace

#pragma once
// Private to net: libcurl's functions, looked up in the shared library the first time a
// transfer needs one. The window starts without libcurl and the libraries it brings (TLS,
// Kerberos, LDAP, SSH: about 4 MiB resident) and pays for them with the first request.

#include <curl/curl.h>

namespace sorvel::net::curl {

// The functions this library calls, with libcurl's own signatures.
struct Api {
  decltype(::curl_global_init)* globalInit;
  decltype(::curl_easy_init)* easyInit;
  decltype(::curl_easy_cleanup)* easyCleanup;
  decltype(::curl_easy_setopt)* easySetopt;
  decltype(::curl_easy_getinfo)* easyGetinfo;
  decltype(::curl_slist_append)* slistAppend;
  decltype(::curl_slist_free_all)* slistFreeAll;
  decltype(::curl_multi_init)* multiInit;
  decltype(::curl_multi_cleanup)* multiCleanup;
  decltype(::curl_multi_add_handle)* multiAddHandle;
  decltype(::curl_multi_remove_handle)* multiRemoveHandle;
  decltype(::curl_multi_perform)* multiPerform;
  decltype(::curl_multi_poll)* multiPoll;
  decltype(::curl_multi_wakeup)* multiWakeup;
  decltype(::curl_multi_info_read)* multiInfoRead;
};

// libcurl's functions, loaded (and libcurl initialised) on the first call from any thread;
// null when the library or one of its functions cannot be found, so that no handle is made
// and every transfer fails as one that could not start.
const Api* Load();

}  // namespace sorvel::net::curl

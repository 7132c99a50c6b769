#pragma once
/// libcurl, loaded at run time rather than linked: it brings some thirty libraries of its
/// own (TLS, Kerberos, LDAP, ...), and linked they were loaded before main() and widened
/// the symbol search of every library loaded after them (the GL driver): about 25 ms of
/// the cold start. Loaded here with RTLD_LOCAL at the first request, they cost neither.
#include <curl/curl.h>

#include <string>

namespace engine::web {

/// The libcurl functions the game calls.
struct CurlApi {
  CURL* (*easyInit)();
  CURLcode (*easySetopt)(CURL*, CURLoption, ...);
  CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
  CURLcode (*easyPerform)(CURL*);
  void (*easyCleanup)(CURL*);
  const char* (*easyStrerror)(CURLcode);
  curl_slist* (*slistAppend)(curl_slist*, const char*);
  void (*slistFreeAll)(curl_slist*);
  CURLM* (*multiInit)();
  CURLMcode (*multiAddHandle)(CURLM*, CURL*);
  CURLMcode (*multiRemoveHandle)(CURLM*, CURL*);
  CURLMcode (*multiPerform)(CURLM*, int*);
  CURLMsg* (*multiInfoRead)(CURLM*, int*);
  CURLMcode (*multiPoll)(CURLM*, curl_waitfd[], unsigned int, int, int*);
  CURLMcode (*multiWakeup)(CURLM*);
  CURLMcode (*multiCleanup)(CURLM*);
};

/// libcurl, loaded and set up (its global init) on the first call, from any thread; null
/// when it cannot be loaded, with the one-line reason in `why`.
const CurlApi* curlApi(std::string* why = nullptr);

}  // namespace engine::web

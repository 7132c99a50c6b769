#pragma once
/// libcurl, loaded at run time rather than linked: it brings some thirty libraries of its
/// own (TLS, Kerberos, LDAP, ...), and linked they were loaded before main() and widened
/// the symbol search of every library loaded after them (the GL driver): about 25 ms of
/// the cold start. Loaded here with RTLD_LOCAL, on a thread of its own, they cost neither.
#include <curl/curl.h>

#include <string>
#include <thread>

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
/// Loads libcurl on a thread of its own while it lives: the game starts one as it starts,
/// while it opens its save, so that neither the window's driver nor the first frame (whose
/// shader compiles look symbols up under the same loader lock) waits for it. Its end waits
/// for the load: a process must not exit while the load is going, or the TLS library's exit
/// clean-up (which it registers as it starts) runs under it and the exit hangs.
class CurlPreload {
 public:
  explicit CurlPreload(bool start);
  ~CurlPreload();
  CurlPreload(const CurlPreload&) = delete;
  CurlPreload& operator=(const CurlPreload&) = delete;

 private:
  std::thread loader_;
};

}  // namespace engine::web

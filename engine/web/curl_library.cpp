/*
 * Opens libcurl with dlopen, looks up its functions by name into a table of pointers, then runs
 * the library's global init. The first call to curlApi does this under a once flag; later calls,
 * from any thread, reuse the stored result. A failure is stored too, so it is not retried.
 */
#include "engine/web/curl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace engine::web {

namespace {

struct Loaded {
  CurlApi api{};
  bool ok = false;
  std::string why;
};

template <class F>
bool find(void* lib, const char* name, F& into, std::string& why) {
  into = reinterpret_cast<F>(dlsym(lib, name));
  // Only the first missing name is kept, so the reason stays one line even when several functions
  // are absent.
  if (!into && why.empty()) why = std::string("libcurl lacks ") + name;
  return into != nullptr;
}

Loaded load() {
  Loaded l;
  // The library the build linked against before (Debian's libcurl4); never closed: its
  // threads and handles live to the end of the process.
  void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* e = dlerror();
    l.why = std::string("cannot load libcurl (") + (e ? e : "libcurl.so.4") + ")";
    return l;
  }
  CURLcode (*globalInit)(long) = nullptr;
  CurlApi& a = l.api;
  bool all = find(lib, "curl_global_init", globalInit, l.why);
  // &= does not short-circuit: the remaining lookups still run after a miss, and one miss leaves
  // `all` false.
  all &= find(lib, "curl_easy_init", a.easyInit, l.why);
  all &= find(lib, "curl_easy_setopt", a.easySetopt, l.why);
  all &= find(lib, "curl_easy_getinfo", a.easyGetinfo, l.why);
  all &= find(lib, "curl_easy_perform", a.easyPerform, l.why);
  all &= find(lib, "curl_easy_cleanup", a.easyCleanup, l.why);
  all &= find(lib, "curl_easy_strerror", a.easyStrerror, l.why);
  all &= find(lib, "curl_slist_append", a.slistAppend, l.why);
  all &= find(lib, "curl_slist_free_all", a.slistFreeAll, l.why);
  all &= find(lib, "curl_multi_init", a.multiInit, l.why);
  all &= find(lib, "curl_multi_add_handle", a.multiAddHandle, l.why);
  all &= find(lib, "curl_multi_remove_handle", a.multiRemoveHandle, l.why);
  all &= find(lib, "curl_multi_perform", a.multiPerform, l.why);
  all &= find(lib, "curl_multi_info_read", a.multiInfoRead, l.why);
  all &= find(lib, "curl_multi_poll", a.multiPoll, l.why);
  all &= find(lib, "curl_multi_wakeup", a.multiWakeup, l.why);
  all &= find(lib, "curl_multi_cleanup", a.multiCleanup, l.why);
  if (!all) return l;
  // Reached only with every pointer found, so globalInit cannot be null here; it stays a local
  // because nothing calls it again.
  if (const CURLcode code = globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
    l.why = "libcurl cannot start (" + std::to_string(static_cast<int>(code)) + ")";
    return l;
  }
  l.ok = true;
  return l;
}

}  // namespace

const CurlApi* curlApi(std::string* why) {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = load(); });
  // Written on failure only: after a success the caller's string keeps what it held.
  if (!loaded.ok && why) *why = loaded.why;
  return loaded.ok ? &loaded.api : nullptr;
}

}  // namespace engine::web

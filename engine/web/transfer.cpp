// libcurl set-up shared by the web requests and the analytics uploader.
#include "engine/web/transfer.h"

#include <curl/curl.h>

#include "engine/core/app.h"
#include "engine/web/curl_library.h"

namespace engine::web {

namespace {

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // The length header may be missing or lie: the cap is enforced on the bytes themselves.
  if (t->body.size() + n > t->maxBytes) {
    t->overCap = true;
    return 0;  // aborts the transfer with a write error
  }
  t->body.append(data, n);
  return n;
}

// libcurl calls this often while bytes flow and about once a second while none do.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  if (!t->cancel || !t->cancel->load()) return 0;
  t->cancelled = true;
  return 1;  // aborts the transfer
}

}  // namespace

Limits& limits() {
  static Limits l;
  return l;
}

bool isFetchableUrl(const std::string& url) { return app::isOpenableUrl(url); }

void Transfer::configure(CURL* easy, const Limits& l, const std::string* postBody, const char* contentType) {
  const auto setopt = curlApi()->easySetopt;  // a transfer exists only once libcurl is loaded
  setopt(easy, CURLOPT_URL, url.c_str());
  setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  setopt(easy, CURLOPT_MAXREDIRS, l.maxRedirects);
  setopt(easy, CURLOPT_NOSIGNAL, 1L);
  setopt(easy, CURLOPT_CONNECTTIMEOUT, l.connectTimeoutSeconds);
  setopt(easy, CURLOPT_TIMEOUT, l.totalTimeoutSeconds);
  setopt(easy, CURLOPT_LOW_SPEED_LIMIT, l.lowSpeedBytes);
  setopt(easy, CURLOPT_LOW_SPEED_TIME, l.lowSpeedSeconds);
  setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
  setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
  setopt(easy, CURLOPT_WRITEDATA, this);
  setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
  if (cancel) {
    setopt(easy, CURLOPT_NOPROGRESS, 0L);
    setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    setopt(easy, CURLOPT_XFERINFODATA, this);
  }
  // The build's version, not app::version(): this runs on the transfer thread, and the
  // app facts belong to the main thread (a runtime ending resets them).
  setopt(easy, CURLOPT_USERAGENT, "kerbside/" KERBSIDE_VERSION);
  if (postBody) {
    setopt(easy, CURLOPT_POST, 1L);
    setopt(easy, CURLOPT_POSTFIELDS, postBody->c_str());
    setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
    (void)contentType;  // headers are attached by the caller, who owns their list
  }
}

Result<void> Transfer::outcome(int curlCode) const {
  const auto code = static_cast<CURLcode>(curlCode);
  if (cancelled) return Error{url + ": transfer cancelled"};
  if (overCap || code == CURLE_FILESIZE_EXCEEDED)
    return Error{url + ": response larger than " + std::to_string(maxBytes) + " bytes"};
  if (code != CURLE_OK) {
    const std::string detail = errorBuffer[0] ? errorBuffer : curlApi()->easyStrerror(code);
    return Error{url + ": " + detail};
  }
  if (status < 200 || status > 299) return Error{url + ": HTTP status " + std::to_string(status)};
  return {};
}

Result<std::string> performBlocking(const std::string& url, const std::string* postBody, const char* contentType,
                                    const Limits& l, const std::atomic<bool>* cancel) {
  if (!isFetchableUrl(url)) return Error{"refused address '" + url.substr(0, 200) + "' (http and https only)"};
  std::string why;
  const CurlApi* curl = curlApi(&why);
  if (!curl) return Error{url + ": " + why};
  CURL* easy = curl->easyInit();
  if (!easy) return Error{url + ": cannot start a transfer"};
  Transfer t;
  t.url = url;
  t.maxBytes = l.maxTextBytes;
  t.cancel = cancel;
  t.configure(easy, l, postBody, contentType);
  curl_slist* headers = nullptr;
  if (contentType) {
    headers = curl->slistAppend(headers, (std::string("Content-Type: ") + contentType).c_str());
    curl->easySetopt(easy, CURLOPT_HTTPHEADER, headers);
  }
  const CURLcode code = curl->easyPerform(easy);
  curl->easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &t.status);
  curl->easyCleanup(easy);
  curl->slistFreeAll(headers);
  if (auto r = t.outcome(code); !r) return Error{r.error()};
  return std::move(t.body);
}

}  // namespace engine::web

// The address checks in front of downloads and of the link viewer: an address either is
// refused, or is an absolute http(s) address with a host and no blank or control byte (so
// the viewer gets one clean argument).
#include <string>

#include "engine/core/app.h"
#include "engine/web/transfer.h"
#include "fuzz/fuzz_target.h"

namespace {
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Schemes are case-insensitive ("HTTPS://" is https).
bool httpScheme(const std::string& url) {
  const std::string head = lower(url.substr(0, 8));
  return head.rfind("http://", 0) == 0 || head == "https://";
}

bool plainHttp(const std::string& url) {
  const std::string head = lower(url.substr(0, 8));
  const size_t scheme = head == "https://" ? 8 : head.rfind("http://", 0) == 0 ? 7 : 0;
  if (scheme == 0 || url.size() == scheme || url[scheme] == '/') return false;
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}
}  // namespace

KERBSIDE_FUZZ_TARGET(url_check) {
  const std::string url(reinterpret_cast<const char*>(data), size);
  if (engine::app::isOpenableUrl(url)) FUZZ_CHECK(plainHttp(url), "the link viewer would get an unsafe address");
  if (engine::web::isFetchableUrl(url)) FUZZ_CHECK(httpScheme(url), "a download would use a scheme other than http(s)");
  return 0;
}

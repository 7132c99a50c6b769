#pragma once
/// One HTTP transfer with libcurl, set up the same way everywhere: http and https only
/// (redirects too), no signals, connect/total/low-speed timeouts, a byte cap on the body,
/// and a flag that cancels it from another thread.
#include <atomic>
#include <cstddef>
#include <string>

#include "engine/core/result.h"

typedef void CURL;

namespace engine::web {

struct Limits {
  long connectTimeoutSeconds = 10;
  long totalTimeoutSeconds = 30;
  /// A transfer slower than lowSpeedBytes per second for lowSpeedSeconds ends (stalled server).
  long lowSpeedBytes = 16;
  long lowSpeedSeconds = 10;
  long maxRedirects = 5;
  size_t maxTextBytes = size_t{1} << 20;
  size_t maxImageBytes = size_t{16} << 20;
  /// Decoded images larger than this many pixels, or wider/taller than maxImageSide, are refused.
  long long maxImagePixels = 4096LL * 4096LL;
  int maxImageSide = 8192;
};

/// Process-wide limits; tests lower them. Read when a transfer starts.
Limits& limits();

/// The body and status of one transfer, filled by libcurl's callbacks.
struct Transfer {
  std::string url;
  std::string body;
  size_t maxBytes = 0;
  bool overCap = false;
  long status = 0;
  /// When set (by another thread) the transfer ends within about a second, as cancelled.
  const std::atomic<bool>* cancel = nullptr;
  bool cancelled = false;
  char errorBuffer[256] = {};

  /// Sets every option on `easy`; `postBody` non-null makes it a POST of that text.
  void configure(CURL* easy, const Limits& l, const std::string* postBody, const char* contentType);
  /// Ok for a completed 2xx response; otherwise the one-line reason.
  Result<void> outcome(int curlCode) const;
};

/// Run one transfer on this thread (blocking). Ok carries the response body. Setting
/// `*cancel` from another thread ends it early (a stalled server must not hold a shutdown).
Result<std::string> performBlocking(const std::string& url, const std::string* postBody, const char* contentType,
                                    const Limits& l, const std::atomic<bool>* cancel = nullptr);

/// True when `url` may be fetched: an http(s) address without blanks or control bytes.
bool isFetchableUrl(const std::string& url);

}  // namespace engine::web

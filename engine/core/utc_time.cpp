/*
 * Formats the current second as UTC; text over 63 characters comes back as an empty string.
 */
#include "engine/core/utc_time.h"

#include <ctime>

namespace engine {

std::string utcNow(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[64];
  const size_t n = std::strftime(text, sizeof text, format, &tm);
  return std::string(text, n);
}

}  // namespace engine

// The house-advert settings file (--ads-config): whatever it holds is either refused with a
// one-line error or gives settings inside the documented ranges.
#include <string>
#include <string_view>

#include "engine/services/house_ads.h"
#include "fuzz/fuzz_target.h"

namespace {
bool sound(const engine::ads::NetworkSettings& n) {
  return n.fillRate >= 0 && n.fillRate <= 1 && n.loadLatencySeconds >= 0;
}
}  // namespace

KERBSIDE_FUZZ_TARGET(house_ads_settings) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = engine::ads::parseSettings(text);
  if (!parsed) {
    const std::string& why = parsed.error();
    FUZZ_CHECK(!why.empty() && why.find('\n') == std::string::npos, "a refusal is not one line");
    return 0;
  }
  const engine::ads::Settings& s = parsed.value();
  FUZZ_CHECK(sound(s.primary) && sound(s.secondary), "accepted network settings out of range");
  FUZZ_CHECK(s.advertSeconds >= 0 && s.advertSeconds <= 600 && s.skipAfterSeconds >= 0 && s.skipAfterSeconds <= 600,
             "accepted advert times out of range");
  return 0;
}

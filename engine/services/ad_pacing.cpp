// The interstitial cap of the house networks.
#include "engine/services/ad_pacing.h"

#include <optional>

#include "engine/core/runtime.h"
#include "engine/core/static_event.h"
#include "engine/services/house_ads.h"

namespace engine::ads {

namespace {
// When the last interstitial went up, in session seconds; a new runtime is a new session.
std::optional<double>& lastShown() {
  static std::optional<double> at = [] {
    engine::detail::registerStaticReset([] { lastShown().reset(); });
    return std::optional<double>{};
  }();
  return at;
}
}  // namespace

double sessionSeconds() { return Runtime::exists() ? Runtime::current().time().realTime() : 0.0; }

bool interstitialAllowed() {
  const PacingSettings& p = settings().pacing;
  const double now = sessionSeconds();
  // A hair of slack: 90 s of 1/60 s frames sums to a shade under 90.
  constexpr double kSlack = 1e-6;
  if (now + kSlack < p.firstAfterSeconds) return false;
  return !lastShown() || now + kSlack >= *lastShown() + p.everySeconds;
}

void interstitialShown() { lastShown() = sessionSeconds(); }

}  // namespace engine::ads

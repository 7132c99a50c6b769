#include "game/ads/callingAdsFun.h"

#include "game/ads/AdCalls.h"

// On the overlay object: a fresh interstitial is asked for as the break begins, and the
// best one loaded is shown as the overlay comes down 3 s later.
void callingAdsFun::onEnable() {
  if (AdCalls* ads = AdCalls::instance.get()) ads->RequestPrimaryInterstitial();
}

void callingAdsFun::onDisable() {
  if (AdCalls* ads = AdCalls::instance.get()) ads->ShowInterstitialPrimaryFirst();
}

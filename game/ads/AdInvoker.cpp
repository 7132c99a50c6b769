/*
 * Enables the AdCalls on its own object through a delayed call by name; a missing AdCalls throws.
 */
#include "game/ads/AdInvoker.h"

#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "game/ads/AdCalls.h"

void AdInvoker::onCreate() { invoke("EnableAds", 1.0); }

void AdInvoker::EnableAds() {
  AdCalls* ads = gameObject().getComponent<AdCalls>();
  if (!ads) throw engine::MissingReference("AdInvoker: no AdCalls on " + gameObject().path());
  ads->setEnabled(true);
}

/*
 * Sums the game time of frames that no advert covers and deactivates the object once the sum
 * reaches `time`.
 */
#include "game/level/HideAfterSeen.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/services/house_ads.h"
#include "game/ads/ads.h"

namespace {
bool advertCovers() {
  if (engine::ads::AdScreen::current().showing()) return true;
  return advertBreakShowing();
}
}  // namespace

void HideAfterSeen::onUpdate() {
  if (advertCovers()) return;
  seen_ += runtime().time().deltaTime();
  // The 1e-6 absorbs rounding in the summed frame times, so a total a hair short of `time` still
  // counts.
  if (seen_ + 1e-6 >= time) gameObject().setActive(false);
}

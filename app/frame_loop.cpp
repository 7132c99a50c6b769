#include "app/frame_loop.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/services/house_ads.h"

namespace kerbside {

bool stepFrame(engine::Runtime& rt, double realDelta) {
  if (engine::ads::stepLoop(realDelta)) return false;
  rt.frame(realDelta);
  return true;
}

void runFor(engine::Runtime& rt, double gameSeconds, double realDelta) {
  const double end = rt.time().time() + gameSeconds;
  const float scale = rt.time().timeScale();
  // Time scale 0, or an advert no viewer closes, must not hold a headless run forever.
  const double realBudget = gameSeconds / std::max(1e-3, scale > 0 ? double(scale) : 1.0) + 60 + 600;
  double realSpent = 0;
  while (rt.time().time() + 1e-9 < end && !rt.quitRequested() && realSpent < realBudget) {
    stepFrame(rt, realDelta);
    realSpent += std::max(realDelta, 1e-6);
  }
}

}  // namespace kerbside

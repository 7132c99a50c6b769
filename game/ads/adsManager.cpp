#include "game/ads/adsManager.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"

engine::Ref<adsManager> adsManager::instance;

namespace {
constexpr double kBreakSeconds = 3.0;
}

void adsManager::onCreate() {
  if (!instance)
    instance = this;
  else
    runtime().destroy(&gameObject());
  runtime().keepAcrossLoads(&gameObject());
}

void adsManager::raiseOverlay() {
  canvasObject->setActive(true);
  adsObject->setActive(true);
}

void adsManager::lowerOverlay() {
  canvasObject->setActive(false);
  adsObject->setActive(false);
}

bool adsManager::overlayShowing() const {
  const engine::GameObject* overlay = adsObject.get();
  return overlay && overlay->activeInHierarchy();
}

// A break outside the pause leaves the time scale as it found it: the break that the
// loading panel starts just before a level takes over must not freeze that level 3 s in.
void adsManager::showAds() {
  raiseOverlay();
  startSequence(delay());
}

void adsManager::showAds1() {
  raiseOverlay();
  runtime().time().setTimeScale(1);
  startSequence(delay1());
}

engine::Task adsManager::delay1() {
  co_await engine::waitSeconds(kBreakSeconds);
  lowerOverlay();
  runtime().time().setTimeScale(0);
}

engine::Task adsManager::delay() {
  co_await engine::waitSeconds(kBreakSeconds);
  lowerOverlay();
}

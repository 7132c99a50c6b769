/*
 * Passes the other subsystems' advert requests to the live adsManager and AdCalls, so callers need
 * neither class. The instance is looked up afresh on each call, whereas the reward channel is
 * static and can be subscribed to before a facade exists.
 */
#include "game/ads/ads.h"

#include "game/ads/AdCalls.h"
#include "game/ads/adsManager.h"

void showAdvertBreak() {
  if (adsManager::instance) adsManager::instance->showAds();
}

void showPauseAdvertBreak() {
  if (adsManager::instance) adsManager::instance->showAds1();
}

bool advertBreakShowing() {
  const adsManager* overlay = adsManager::instance.get();
  return overlay && overlay->overlayShowing();
}

bool rewardedAdvertsReady() { return static_cast<bool>(AdCalls::instance); }

void requestRewardedAdvert(std::string tag) {
  if (AdCalls::instance) AdCalls::instance->RewardVideo(std::move(tag));
}

engine::StaticEvent<std::string>& advertRewards() { return AdCalls::OnRewardCompleted; }

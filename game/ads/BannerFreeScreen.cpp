/*
 * Hides and reshows the live PrimaryAds banners; with no live instance both hooks do nothing.
 */
#include "game/ads/BannerFreeScreen.h"

#include "game/ads/PrimaryAds.h"

void BannerFreeScreen::onEnable() {
  if (PrimaryAds::instance) PrimaryAds::instance->HideBanner();
}

void BannerFreeScreen::onDisable() {
  if (PrimaryAds::instance) PrimaryAds::instance->ShowBanner();
}

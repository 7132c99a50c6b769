/*
 * Binds the promotion types to the names and fields that scene files use. The record is bound
 * before the manager whose list holds it, and the tile comes last with OpenLink as an operation a
 * scene can call.
 */
#include "game/promo/register_promo.h"

#include "engine/scene/bind.h"
#include "engine/ui/image.h"
#include "game/promo/LoadCp.h"
#include "game/promo/cpManager.h"

void registerPromoComponents() {
  using engine::scene::bind;
  // CpTexture is not bound: it is filled by a download at run time, so a scene file supplies the
  // addresses only.
  bind::record<cpManager::Links>("cpManager.Links")
      .field("name", &cpManager::Links::name)
      .field("TextUrl", &cpManager::Links::TextUrl)
      .field("ImageUrl", &cpManager::Links::ImageUrl)
      .field("Link", &cpManager::Links::Link);
  bind::component<cpManager>("cpManager")
      .field("_links", &cpManager::_links)
      .field("isAdBackendCall", &cpManager::isAdBackendCall)
      .field("AdsStatusLink", &cpManager::AdsStatusLink)
      .field("getAdsStatus", &cpManager::getAdsStatus)
      .field("bannerAdLink", &cpManager::bannerAdLink)
      .field("getBannerStatus", &cpManager::getBannerStatus)
      .field("AdsVersionID", &cpManager::AdsVersionID)
      .field("versionID", &cpManager::versionID);
  bind::component<LoadCp>("LoadCp")
      .field("CpID", &LoadCp::CpID)
      .field("YourRawImage", &LoadCp::YourRawImage)
      .op("OpenLink", &LoadCp::OpenLink);
}

/*
 * Binds the advert components and their enumerations to string names, so that scene data can
 * create them, fill their fields and call their ops. The strings stand apart from the C++
 * identifiers: renaming a member leaves its bound name as it was, while changing a string cuts off
 * the scenes that still use the old one. State that the components work out while running is left
 * unbound.
 */
#include "game/ads/register_ads.h"

#include "engine/scene/bind.h"
#include "engine/ui/text.h"
#include "game/ads/AdCalls.h"
#include "game/ads/AdInvoker.h"
#include "game/ads/BannerFreeScreen.h"
#include "game/ads/PrimaryAds.h"
#include "game/ads/SecondaryAds.h"
#include "game/ads/adsManager.h"
#include "game/ads/callingAdsFun.h"
#include "game/ads/testReward.h"

void registerAdsComponents() {
  using engine::marquee::AdPosition;
  using engine::scene::bind;
  // The enumerations are registered ahead of the components, and their values are written in
  // scenes by these names rather than by number.
  bind::enumeration<AdSizes>("AdSizes", {{"Banner", AdSizes::Banner}, {"SmartBanner", AdSizes::SmartBanner}});
  bind::enumeration<AdPosition>("AdPosition", {{"Top", AdPosition::Top},
                                               {"Bottom", AdPosition::Bottom},
                                               {"TopLeft", AdPosition::TopLeft},
                                               {"TopRight", AdPosition::TopRight},
                                               {"BottomLeft", AdPosition::BottomLeft},
                                               {"BottomRight", AdPosition::BottomRight},
                                               {"Center", AdPosition::Center}});

  bind::component<BannerFreeScreen>("BannerFreeScreen");
  // Ops only, no fields: the facade takes nothing from the scene through this binding. RewardVideo
  // takes the reward tag as its argument, the same one requestRewardedAdvert passes from code.
  bind::component<AdCalls>("AdCalls")
      .op("IsValidSDK", &AdCalls::IsValidSDK)
      .op("RequestPrimaryInterstitial", &AdCalls::RequestPrimaryInterstitial)
      .op("ShowInterstitialPrimaryFirst", &AdCalls::ShowInterstitialPrimaryFirst)
      .op("ShowInterstitialSecondaryFirst", &AdCalls::ShowInterstitialSecondaryFirst)
      .op("RewardVideo", &AdCalls::RewardVideo)
      .op("RewardUser", &AdCalls::RewardUser);
  // The unit ids are bound per platform, and Android has two banner ids where iOS has one. A new
  // id or switch on the class stays out of a scene's reach until it has a field line here.
  bind::component<PrimaryAds>("PrimaryAds")
      .field("Primary_Interstitial_Android", &PrimaryAds::Primary_Interstitial_Android)
      .field("Primary_Banner_Android1", &PrimaryAds::Primary_Banner_Android1)
      .field("Primary_Banner_Android2", &PrimaryAds::Primary_Banner_Android2)
      .field("Primary_Rewarded_Android", &PrimaryAds::Primary_Rewarded_Android)
      .field("Primary_Interstitial_IOS", &PrimaryAds::Primary_Interstitial_IOS)
      .field("Primary_Banner_IOS", &PrimaryAds::Primary_Banner_IOS)
      .field("Primary_Rewarded_IOS", &PrimaryAds::Primary_Rewarded_IOS)
      .field("_bannerType", &PrimaryAds::_bannerType)
      .field("_bannerPosition1", &PrimaryAds::_bannerPosition1)
      .field("_bannerPosition2", &PrimaryAds::_bannerPosition2)
      .field("TestAds", &PrimaryAds::TestAds)
      .field("TwoBanners", &PrimaryAds::TwoBanners)
      .op("RequestInterstitial", &PrimaryAds::RequestInterstitial)
      .op("FT_RequestInterstitial", &PrimaryAds::FT_RequestInterstitial)
      .op("CreateAndLoadRewardedAd", &PrimaryAds::CreateAndLoadRewardedAd)
      .op("FT_CreateAndLoadRewardedAd", &PrimaryAds::FT_CreateAndLoadRewardedAd)
      .op("RequestBanner1", &PrimaryAds::RequestBanner1)
      .op("RequestBanner2", &PrimaryAds::RequestBanner2)
      .op("HideBanner", &PrimaryAds::HideBanner)
      .op("IsValidSDK", &PrimaryAds::IsValidSDK)
      .op("CheckInterstitial", &PrimaryAds::CheckInterstitial)
      .op("ShowInterstitial", &PrimaryAds::ShowInterstitial)
      .op("CheckRewarded", &PrimaryAds::CheckRewarded)
      .op("ShowRewarded", &PrimaryAds::ShowRewarded);
  // The two loaded flags and the placement strings are left out, since the adapter keeps them
  // itself; a scene supplies just the ids and the test switch.
  bind::component<SecondaryAds>("SecondaryAds")
      .field("SecondaryIdIOS", &SecondaryAds::SecondaryIdIOS)
      .field("SecondaryIdAndroid", &SecondaryAds::SecondaryIdAndroid)
      .field("TestAds", &SecondaryAds::TestAds)
      .op("ShowSecondaryInterstitial", &SecondaryAds::ShowSecondaryInterstitial)
      .op("ShowSecondaryRewarded", &SecondaryAds::ShowSecondaryRewarded)
      .op("IsValidSDK", &SecondaryAds::IsValidSDK);
  bind::component<AdInvoker>("AdInvoker").op("EnableAds", &AdInvoker::EnableAds);
  // The coroutines delay and delay1 are not ops: showAds and showAds1 raise the overlay first and
  // then start the matching one, so a break begins through these two.
  bind::component<adsManager>("adsManager")
      .field("canvasObject", &adsManager::canvasObject)
      .field("adsObject", &adsManager::adsObject)
      .op("showAds", &adsManager::showAds)
      .op("showAds1", &adsManager::showAds1);
  // Nothing to fill in or call: it acts when its object is enabled and disabled, which adsManager
  // brings about by raising and lowering the overlay.
  bind::component<callingAdsFun>("callingAdsFun");
  // GiveReward is reachable by name and is also the handler subscribed to the reward channel, so
  // its signature has to suit both.
  bind::component<testReward>("testReward")
      .field("cashs", &testReward::cashs)
      .op("Reward", &testReward::Reward)
      .op("GiveReward", &testReward::GiveReward);
}

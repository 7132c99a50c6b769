#pragma once
/// The first ad network's adapter: two banners, one interstitial, one rewarded advert.
/// The network calls back on threads of its own; every handler hands its action to the
/// network's main-thread executor, which runs it during a later frame update.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/core/static_event.h"
#include "engine/services/marquee.h"

/// One of the first network's advert objects, which the adapter creates at its start: an
/// operation reaching for it earlier ends through its error line instead of a null access.
template <class T>
T& existingAdObject(const std::shared_ptr<T>& object, const char* what) {
  if (!object) throw engine::MissingReference(std::string("the first network's ") + what + " does not exist yet");
  return *object;
}

/// Banner format of both banners.
enum class AdSizes : int32_t { Banner = 0, SmartBanner = 1 };

class PrimaryAds : public engine::Component {
 public:
  static engine::StaticEvent<std::string> OnRewardCompleted;
  static engine::Ref<PrimaryAds> instance;
  static int32_t num;

  PrimaryAds() = default;
  ~PrimaryAds() override;

  /// Created by the adapter; null until created.
  std::shared_ptr<engine::marquee::InterstitialAd> interstitial;
  std::shared_ptr<engine::marquee::BannerView> bannerView1;
  std::shared_ptr<engine::marquee::BannerView> bannerView2;
  std::shared_ptr<engine::marquee::RewardedAd> rewardedAd;

  std::string Primary_Interstitial_Android;
  std::string Primary_Banner_Android1;
  std::string Primary_Banner_Android2;
  std::string Primary_Rewarded_Android;
  std::string Primary_Interstitial_IOS;
  std::string Primary_Banner_IOS;
  std::string Primary_Rewarded_IOS;
  AdSizes _bannerType = AdSizes::Banner;
  engine::marquee::AdPosition _bannerPosition1 = engine::marquee::AdPosition::Bottom;
  engine::marquee::AdPosition _bannerPosition2 = engine::marquee::AdPosition::Top;
  /// Replace every unit identifier by the network's published test identifier at start.
  bool TestAds = false;
  bool TwoBanners = false;

  void RequestInterstitial();
  void FT_RequestInterstitial();
  void CreateAndLoadRewardedAd();
  void FT_CreateAndLoadRewardedAd();
  void RequestBanner1();
  void RequestBanner2();
  void HideBanner();
  /// Puts the banners HideBanner took away back on screen.
  void ShowBanner();
  bool IsValidSDK();
  bool CheckInterstitial();
  void ShowInterstitial();
  bool CheckRewarded();
  void ShowRewarded();

  // Given to the network's objects; called on the network's threads.
  void HandleUserEarnedReward(engine::marquee::Reward reward);
  void HandleRewardedAdClosed();
  void HandleOnAdClosed();

 protected:
  void onStart() override;

 private:
  std::string reward;
  void onInitialised();
  std::shared_ptr<engine::marquee::BannerView> requestBanner(const std::string& unit,
                                                             engine::marquee::AdPosition position);
};

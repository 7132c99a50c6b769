#pragma once
/// The second ad network's adapter: one interstitial and one rewarded placement. The
/// network delivers its listener callbacks on the main thread, during a frame update.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/static_event.h"
#include "engine/services/kiosk.h"

class SecondaryAds : public engine::Component, public engine::kiosk::LoadListener, public engine::kiosk::ShowListener {
 public:
  static engine::StaticEvent<std::string> OnRewardCompleted;
  static engine::Ref<SecondaryAds> instance;
  static int32_t num;

  SecondaryAds() = default;
  ~SecondaryAds() override;

  std::string SecondaryIdIOS;
  std::string SecondaryIdAndroid;
  bool secondaryrewardedloaded = false;
  bool secondaryinterstitialLoaded = false;
  /// Passed to the network as its test mode.
  bool TestAds = false;

  void ShowSecondaryInterstitial();
  void ShowSecondaryRewarded();
  bool IsValidSDK();

  const std::string& interstitialPlacement() const { return _adUnitIdInterstitial; }
  const std::string& rewardedPlacement() const { return _adUnitIdRewarded; }

  // Load listener
  void onAdLoaded(const std::string& placementId) override;
  void onAdFailedToLoad(const std::string& placementId, engine::kiosk::LoadError error,
                        const std::string& message) override;
  // Show listener
  void onShowFailure(const std::string& placementId, engine::kiosk::ShowError error,
                     const std::string& message) override;
  void onShowStart(const std::string& placementId) override;
  void onShowClick(const std::string& placementId) override;
  void onShowComplete(const std::string& placementId, engine::kiosk::CompletionState state) override;

 protected:
  void onStart() override;

 private:
  std::string reward;
  std::string _adUnitIdInterstitial;
  std::string _adUnitIdRewarded;
  void setFlag(bool& flag, const char* what, bool value);
};

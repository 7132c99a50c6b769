#include "game/ads/AdCalls.h"

#include <exception>

#include "engine/core/app.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/ads/PrimaryAds.h"
#include "game/ads/SecondaryAds.h"
#include "game/ads/ad_rewards.h"

engine::Ref<AdCalls> AdCalls::instance;
engine::StaticEvent<std::string> AdCalls::OnRewardCompleted;
int32_t AdCalls::num = 0;

namespace {
constexpr int kMinimumMemoryMB = 1536;
constexpr const char* kInterstitialMarker = "Interstitial asked for";

// The adapters and the first network's objects are reached as references: one that does
// not exist yet ends the whole operation through its error line.
PrimaryAds& primary() { return *PrimaryAds::instance; }
SecondaryAds& secondary() { return *SecondaryAds::instance; }

bool showPrimaryInterstitial() {
  auto& ad = existingAdObject(primary().interstitial, "interstitial");
  if (!ad.isLoaded()) return false;
  ad.show();
  return true;
}

bool showSecondaryInterstitial() {
  SecondaryAds& second = secondary();
  if (!second.secondaryinterstitialLoaded) return false;
  second.ShowSecondaryInterstitial();
  return true;
}

template <class F>
void withErrorLine(const char* prefix, F&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    engine::log::error(std::string(prefix) + e.what());
  }
}
}  // namespace

bool adsMemoryGate() { return engine::app::systemMemorySize() >= kMinimumMemoryMB; }

void payPendingReward() {
  if (AdCalls::instance) AdCalls::instance->RewardUser();
}

void AdCalls::onStart() {
  if (instance && instance.get() != this) {
    runtime().destroy(&gameObject());
    return;
  }
  instance = this;
  runtime().keepAcrossLoads(&gameObject());
  sdkvalid = adsMemoryGate();
}

bool AdCalls::IsValidSDK() { return adsMemoryGate(); }

void AdCalls::RequestPrimaryInterstitial() { primary().RequestInterstitial(); }

void AdCalls::ShowInterstitialPrimaryFirst() {
  engine::log::info(kInterstitialMarker);
  withErrorLine("ShowInterstitialPrimaryFirst Catch Exception ", [&] {
    if (!sdkvalid) return;
    if (!showPrimaryInterstitial()) showSecondaryInterstitial();
  });
}

void AdCalls::ShowInterstitialSecondaryFirst() {
  engine::log::info(kInterstitialMarker);
  withErrorLine("ShowInterstitialSecondaryFirst Catch Exception ", [&] {
    if (!sdkvalid) return;
    if (!showSecondaryInterstitial()) showPrimaryInterstitial();
  });
}

void AdCalls::RewardVideo(std::string tag) {
  withErrorLine("RewardVideo Catch Exception       ", [&] {
    reward = std::move(tag);
    if (!adsMemoryGate()) {
      // Small devices get no adverts: the reward is granted at once.
      RewardUser();
      return;
    }
    PrimaryAds& first = primary();
    auto& rewarded = existingAdObject(first.rewardedAd, "rewarded advert");
    if (rewarded.isLoaded()) {
      rewarded.show();  // pays through HandleUserEarnedReward; its close reloads it
      return;
    }
    SecondaryAds& second = secondary();
    if (second.secondaryrewardedloaded) second.ShowSecondaryRewarded();
    // Served by the second network or by none: the first one gets an advert for next time.
    first.CreateAndLoadRewardedAd();
  });
}

void AdCalls::RewardUser() {
  if (!OnRewardCompleted.empty()) OnRewardCompleted.raise(reward);
}

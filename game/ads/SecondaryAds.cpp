/*
 * Connects the second network's listener callbacks to two loaded flags and to the reward payment.
 * AdCalls reads the flags to decide whether this network can serve, then calls one of the show
 * methods. Results come back by placement identifier, and each callback compares it with the two
 * stored here, so an unknown placement changes no flag and pays nothing.
 */
#include "game/ads/SecondaryAds.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/ads/ad_rewards.h"

engine::StaticEvent<std::string> SecondaryAds::OnRewardCompleted;
engine::Ref<SecondaryAds> SecondaryAds::instance;
int32_t SecondaryAds::num = 0;

namespace kiosk = engine::kiosk;

// As in PrimaryAds, the first adapter to start wins and a later one destroys its object before
// reaching the network.
void SecondaryAds::onStart() {
  if (instance && instance.get() != this) {
    runtime().destroy(&gameObject());
    return;
  }
  instance = this;
  runtime().keepAcrossLoads(&gameObject());
  if (!IsValidSDK()) return;
  // Both identifiers are set before initialisation because the load callbacks compare against
  // them; a callback arriving earlier would match neither flag.
  _adUnitIdInterstitial = kiosk::kInterstitialPlacement;
  _adUnitIdRewarded = kiosk::kRewardedPlacement;
  // The network loads both placements by itself once it is up; the adapter issues loads
  // only after a failed show and after a completed rewarded show.
  kiosk::initialize(SecondaryIdAndroid, TestAds, this);
}

// The network keeps listener pointers: it must drop them before the adapter goes, also
// when a runtime ends without running hooks.
SecondaryAds::~SecondaryAds() {
  // The adapter serves the network in two listener roles, and each has to be dropped separately;
  // the casts name the role.
  kiosk::forget(static_cast<kiosk::LoadListener*>(this));
  kiosk::forget(static_cast<kiosk::ShowListener*>(this));
}

bool SecondaryAds::IsValidSDK() { return adsMemoryGate(); }

void SecondaryAds::ShowSecondaryInterstitial() { kiosk::show(_adUnitIdInterstitial, this); }

void SecondaryAds::ShowSecondaryRewarded() { kiosk::show(_adUnitIdRewarded, this); }

void SecondaryAds::setFlag(bool& flag, const char* what, bool value) {
  flag = value;
  engine::log::info(std::string(what) + (value ? " true" : " false"));
}

void SecondaryAds::onAdLoaded(const std::string& placementId) {
  if (placementId == _adUnitIdRewarded) setFlag(secondaryrewardedloaded, "secondaryrewardedloaded", true);
  if (placementId == _adUnitIdInterstitial) setFlag(secondaryinterstitialLoaded, "secondaryinterstitialLoaded", true);
}

void SecondaryAds::onAdFailedToLoad(const std::string& placementId, kiosk::LoadError, const std::string& message) {
  engine::log::info("Kiosk placement " + placementId + " failed to load: " + message);
  if (placementId == _adUnitIdRewarded) setFlag(secondaryrewardedloaded, "secondaryrewardedloaded", false);
  if (placementId == _adUnitIdInterstitial) setFlag(secondaryinterstitialLoaded, "secondaryinterstitialLoaded", false);
}

// Loads only the placement that failed, passing this adapter as listener, so the outcome arrives
// in onAdLoaded or onAdFailedToLoad.
void SecondaryAds::onShowFailure(const std::string& placementId, kiosk::ShowError, const std::string& message) {
  engine::log::info("Kiosk placement " + placementId + " failed to show: " + message);
  if (placementId == _adUnitIdRewarded) kiosk::load(_adUnitIdRewarded, this);
  if (placementId == _adUnitIdInterstitial) kiosk::load(_adUnitIdInterstitial, this);
}

void SecondaryAds::onShowStart(const std::string&) {}
void SecondaryAds::onShowClick(const std::string&) {}

// Only a rewarded advert watched to completion pays: an interstitial, or a rewarded show ending in
// any other state, returns at the first line. The tag paid is the one AdCalls holds at that
// moment.
void SecondaryAds::onShowComplete(const std::string& placementId, kiosk::CompletionState state) {
  if (placementId != _adUnitIdRewarded || state != kiosk::CompletionState::Completed) return;
  payPendingReward();
  kiosk::load(_adUnitIdRewarded, this);
}

#pragma once
/// The ad facade the rest of the game calls: picks the network that serves an interstitial
/// or a rewarded advert, skips every advert on devices under 1536 MB, and hands earned
/// rewards back as a tag on OnRewardCompleted. Placed disabled; AdInvoker enables it.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/static_event.h"

class AdCalls : public engine::Component {
 public:
  /// The one live facade; absent until AdInvoker has enabled the first one.
  static engine::Ref<AdCalls> instance;
  /// The reward channel: subscribers receive the tag of the request that paid.
  static engine::StaticEvent<std::string> OnRewardCompleted;
  static int32_t num;

  /// True when the device has at least 1536 MB of memory.
  bool IsValidSDK();
  void RequestPrimaryInterstitial();
  /// Show an interstitial: the first network's if loaded, else the second's.
  void ShowInterstitialPrimaryFirst();
  /// Show an interstitial: the second network's if loaded, else the first's.
  void ShowInterstitialSecondaryFirst();
  /// Show a rewarded advert that pays `tag`; granted at once on small devices.
  void RewardVideo(std::string tag);
  /// Raise OnRewardCompleted with the tag of the latest rewarded request.
  void RewardUser();

  /// The tag of the latest rewarded request (for tools and tests).
  const std::string& pendingReward() const { return reward; }
  bool sdkValid() const { return sdkvalid; }

 protected:
  void onStart() override;

 private:
  std::string reward;
  bool sdkvalid = false;
};

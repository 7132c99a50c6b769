#pragma once
/// On the overlay object: asks for a fresh first-network interstitial when the overlay
/// goes up and shows the best loaded interstitial when it comes down.
#include "engine/core/component.h"

class callingAdsFun : public engine::Component {
 protected:
  void onEnable() override;
  void onDisable() override;
};

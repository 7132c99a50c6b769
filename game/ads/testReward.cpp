/*
 * Listens to the shared reward channel only while enabled, so it also labels rewards that other
 * callers asked for; a reward paid while it is disabled leaves the label unchanged.
 */
#include "game/ads/testReward.h"

#include "engine/ui/text.h"
#include "game/ads/AdCalls.h"

void testReward::onEnable() { AdCalls::OnRewardCompleted.subscribe(this, &testReward::GiveReward); }

void testReward::onDisable() { AdCalls::OnRewardCompleted.unsubscribe(this, &testReward::GiveReward); }

void testReward::Reward() {
  if (AdCalls* ads = AdCalls::instance.get()) ads->RewardVideo("x2");
}

void testReward::GiveReward(std::string rewardvalue) {
  if (rewardvalue == "x2")
    cashs->setKey("advert.cash_x2");
  else if (rewardvalue == "x4")
    cashs->setKey("advert.cash_x4");
}

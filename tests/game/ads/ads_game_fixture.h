#pragma once
// Game tests with the house ad networks: no load latency, a device of a chosen memory
// size, and frames that go through the advert-aware loop step, each after the network
// thread has answered what it was asked (so answers never race the test).
#include <string>
#include <thread>
#include <vector>

#include "engine/core/app.h"
#include "engine/services/house_ads.h"
#include "engine/services/network_thread.h"
#include "game/ads/AdCalls.h"
#include "game/ads/AdInvoker.h"
#include "game/ads/PrimaryAds.h"
#include "game/ads/SecondaryAds.h"
#include "tests/game/game_fixture.h"

class AdsGameTest : public GameTest {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  AdsGameTest() {
    engine::ads::settings().primary.loadLatencySeconds = 0;
    engine::ads::settings().secondary.loadLatencySeconds = 0;
    engine::ads::settings().pacing = {0, 0};  // uncapped: the cap has tests of its own
    device(2048);
  }

  static void device(int memoryMB) {
    engine::app::facts().systemMemoryMB = [memoryMB] { return memoryMB; };
  }

  /// One loop step, after the network thread has answered.
  void loop(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      ASSERT_TRUE(engine::ads::detail::waitForNetworkIdle());
      if (!engine::ads::stepLoop(kFrame)) rt.frame(kFrame);  // as the game's loop steps
    }
  }
  /// Loop steps covering `seconds` of game time at time scale 1.
  void advance(double seconds) { loop(static_cast<int>(seconds / kFrame + 0.5)); }
  static bool advertUp() { return engine::ads::AdScreen::current().showing(); }
  /// Loop steps until the full-screen advert has gone, then two more for the answers.
  void watchToEnd() {
    for (int i = 0; i < 2000 && advertUp(); ++i) loop();
    loop(2);
  }

  /// The ads object as the first scene carries it: the facade disabled, its invoker, and
  /// both adapters with their identifiers.
  void buildAdsObject() {
    rt.beginStaging();
    engine::GameObject* o = rt.createObject("Ads");
    calls = o->addComponent<AdCalls>();
    calls->setEnabled(false);
    o->addComponent<AdInvoker>();
    primary = o->addComponent<PrimaryAds>();
    primary->Primary_Interstitial_Android = "inter-1";
    primary->Primary_Banner_Android1 = "banner-1";
    primary->Primary_Banner_Android2 = "banner-2";
    primary->Primary_Rewarded_Android = "reward-1";
    secondary = o->addComponent<SecondaryAds>();
    secondary->SecondaryIdAndroid = "game-1";
    rt.endStaging();
  }
  AdCalls* calls = nullptr;
  PrimaryAds* primary = nullptr;
  SecondaryAds* secondary = nullptr;

  /// Tags raised on AdCalls.OnRewardCompleted, with the thread each arrived on.
  void listenForRewards() {
    AdCalls::OnRewardCompleted.subscribe([this](std::string tag) {
      rewards.push_back(tag);
      rewardThreads.push_back(std::this_thread::get_id());
    });
  }
  std::vector<std::string> rewards;
  std::vector<std::thread::id> rewardThreads;
  size_t count(const std::string& fragment) const {
    size_t n = 0;
    for (const auto& line : engine::log::lines()) n += line.text.find(fragment) != std::string::npos;
    return n;
  }
};

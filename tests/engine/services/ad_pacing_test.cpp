// The interstitial cap of both house networks: none in the session's first minute, at
// most one per 90 s, counted on unscaled game time (the game stands paused throughout);
// a capped request is answered as one without fill; rewarded adverts are never capped.
#include "engine/services/ad_pacing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>
#include <vector>

#include "engine/services/kiosk.h"
#include "engine/services/marquee.h"
#include "tests/engine/services/ads_fixture.h"

namespace {

namespace ads = engine::ads;
namespace kiosk = engine::kiosk;
namespace marquee = engine::marquee;

class NoFillRecorder : public kiosk::LoadListener {
 public:
  int noFill = 0;
  void onAdLoaded(const std::string&) override {}
  void onAdFailedToLoad(const std::string&, kiosk::LoadError e, const std::string&) override {
    if (e == kiosk::LoadError::NoFill) ++noFill;
  }
};

enum class Network { Marquee, Kiosk };

class Cap : public engine::test::AdsTest, public ::testing::WithParamInterface<Network> {
 public:
  Cap() {
    ads::settings().pacing = {};  // the game's own: 60 s, then one per 90 s
    rt().time().setTimeScale(0);  // paused: the cap still counts
  }
  ~Cap() override { kiosk::forget(&listener); }

  void start() {
    if (GetParam() == Network::Marquee) {
      marquee::initialize(nullptr);
      interstitial = marquee::InterstitialAd::create("unit-i");
      interstitial->OnAdFailedToLoad.add([this](marquee::AdError e) {
        if (e.message.find("no fill") != std::string::npos) ++noFill;
      });
    } else {
      kiosk::initialize("game-1", false, &listener);
    }
    settle(3);
  }

  /// Asks for an interstitial as the game does (a fresh request, then a show when one is
  /// loaded); true when one went up. It is watched to the end.
  bool offer() {
    bool loaded = false;
    if (GetParam() == Network::Marquee) {
      interstitial->load({});
      settle();
      loaded = interstitial->isLoaded();
      interstitial->show();
    } else {
      loaded = kiosk::isReady(kiosk::kInterstitialPlacement);
      if (!loaded) {
        kiosk::load(kiosk::kInterstitialPlacement, &listener);
        settle();
        loaded = kiosk::isReady(kiosk::kInterstitialPlacement);
      }
      kiosk::show(kiosk::kInterstitialPlacement, nullptr);
    }
    const bool up = ads::AdScreen::current().showing();
    EXPECT_EQ(up, loaded) << "an interstitial went up that was not reported loaded, or the other way round";
    watchToEnd();
    return up;
  }
  int noFills() const { return GetParam() == Network::Marquee ? noFill.load() : listener.noFill; }

  std::shared_ptr<marquee::InterstitialAd> interstitial;
  std::atomic<int> noFill{0};
  NoFillRecorder listener;
};

struct Ask {
  double at;  // session seconds
  bool shown;
};

TEST_P(Cap, NoneInTheFirstMinuteThenAtMostOnePer90Seconds) {
  start();
  const std::vector<Ask> asks = {{5, false},   {59.5, false}, {60.5, true}, {100, false},
                                 {150, false}, {150.6, true}, {200, false}, {241, true}};
  for (const Ask& a : asks) {
    runUntilSession(a.at);
    EXPECT_EQ(offer(), a.shown) << "at " << a.at << " s";
  }
  EXPECT_GT(noFills(), 0) << "capped requests are answered as having no fill";
  EXPECT_EQ(ads::AdScreen::current().shownCount(), 3);
}

TEST_P(Cap, FiguresComeFromTheSettings) {
  ads::settings().pacing = {10, 20};
  start();
  const std::vector<Ask> asks = {{9, false}, {10.5, true}, {25, false}, {31, true}};
  for (const Ask& a : asks) {
    runUntilSession(a.at);
    EXPECT_EQ(offer(), a.shown) << "at " << a.at << " s";
  }
}

TEST_P(Cap, RewardedAdvertsAreNotCapped) {
  ads::settings().pacing = {0, 90};
  start();
  ASSERT_TRUE(offer());  // the cap now holds interstitials back
  if (GetParam() == Network::Marquee) {
    auto rewarded = marquee::RewardedAd::create("unit-r");
    rewarded->load({});
    settle();
    rewarded->show();
  } else {
    ASSERT_TRUE(kiosk::isReady(kiosk::kRewardedPlacement));
    kiosk::show(kiosk::kRewardedPlacement, nullptr);
  }
  EXPECT_TRUE(ads::AdScreen::current().showing());
  watchToEnd();
  EXPECT_FALSE(offer()) << "interstitials stay capped";
}

INSTANTIATE_TEST_SUITE_P(BothNetworks, Cap, ::testing::Values(Network::Marquee, Network::Kiosk),
                         [](const auto& p) { return p.param == Network::Marquee ? "Marquee" : "Kiosk"; });

}  // namespace

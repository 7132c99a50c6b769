// Ad mediation: the memory gate, the start-up schedule, which network serves, rewards
// and their tags, reloads, error lines, and duplicates of the survivors.
#include <gtest/gtest.h>

#include "engine/services/kiosk.h"
#include "engine/services/marquee.h"
#include "game/ads/AdInvoker.h"
#include "game/ads/PrimaryAds.h"
#include "game/ads/SecondaryAds.h"
#include "game/ads/adsManager.h"
#include "tests/game/ads/ads_game_fixture.h"

namespace {

namespace kiosk = engine::kiosk;

// Plays the advert facade, its invoker and the two network adapters through simulated time and
// checks what each step leaves behind. A test builds the ads object, sets device, fill rate or
// viewer before the step that reads them, moves time with advance or loop, then calls the facade
// through calls. Results are read from the log counts, the advert screen and the rewards list,
// which fills after listenForRewards. The schedule decides which path a call takes: the facade
// appears after one second, the first network's interstitial after three and its rewarded advert
// after six. The last tests cover duplicates and scene loads.
class Mediation : public AdsGameTest {
 protected:
  void build() { buildAdsObject(); }
  /// Built, enabled by the invoker, and every first-network object created (7 s).
  void ready() {
    // The two steps total 7.4 s, past the six-second mark of the rewarded object. The assert
    // between them returns from this helper alone, not from the test that called it.
    build();
    advance(1.2);
    ASSERT_TRUE(AdCalls::instance);
    advance(6.2);
  }
};

struct MemoryCase {
  const char* name;
  // googletest finds this friend through argument-dependent lookup and prints the case name in a
  // failure message instead of the bytes of the struct.
  friend void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }
  int memoryMB;
  bool adverts;
};

class MemoryGate : public Mediation, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(MemoryGate, DecidesBetweenAdvertsAndRewardsAtOnce) {
  // The memory size has to be in place before the start-up that the gate decides about.
  device(GetParam().memoryMB);
  listenForRewards();
  build();
  advance(1.2);
  ASSERT_TRUE(AdCalls::instance);
  EXPECT_EQ(calls->sdkValid(), GetParam().adverts);
  EXPECT_EQ(engine::marquee::initialized(), GetParam().adverts);
  EXPECT_EQ(kiosk::isInitialized(), GetParam().adverts);
  // No frame runs between this call and the checks, so the low-memory case proves that the reward
  // is paid inside the call itself. With adverts on, nothing has been watched yet and the list
  // must stay empty.
  calls->RewardVideo("x2");
  if (GetParam().adverts) {
    EXPECT_TRUE(rewards.empty());
  } else {
    EXPECT_EQ(rewards, std::vector<std::string>{"x2"});  // granted without an advert
    EXPECT_FALSE(advertUp());
  }
}

// The two sizes sit on either side of the limit: 1535 MB turns adverts off, 1536 MB already has
// them.
INSTANTIATE_TEST_SUITE_P(All, MemoryGate,
                         ::testing::Values(MemoryCase{"Below1536", 1535, false}, MemoryCase{"At1536", 1536, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(Mediation, TheFacadeIsInertForItsFirstSecond) {
  build();
  // 0.9 s is short of the one-second mark and the next 0.2 s brings the total to 1.1 s, just past
  // it.
  advance(0.9);
  EXPECT_FALSE(AdCalls::instance);
  advance(0.2);
  EXPECT_TRUE(AdCalls::instance);
}

TEST_F(Mediation, BannersAtOnceInterstitialAfterThreeSecondsRewardedAfterSix) {
  build();
  primary->TwoBanners = true;  // read when the adapter starts, in the first frame
  loop(2);                     // the adapters start; the network comes up and answers on the next update
  EXPECT_EQ(count("Banner Ad 1 Req"), 1u);
  EXPECT_EQ(count("Banner Ad 2 Req"), 1u);
  loop();
  EXPECT_EQ(engine::marquee::visibleBanners().size(), 2u);
  // The steps bracket both marks: about 2.8 s is short of three and 3.1 s is past it, then 5.8 s
  // and 6.1 s do the same around six. The extra tenth also leaves time for the load to be
  // answered.
  advance(2.8);
  EXPECT_EQ(primary->interstitial, nullptr);
  advance(0.3);
  ASSERT_NE(primary->interstitial, nullptr);
  EXPECT_TRUE(primary->CheckInterstitial());
  advance(2.7);
  EXPECT_EQ(primary->rewardedAd, nullptr);
  EXPECT_EQ(count("At FT_CreateAndLoadRewardedAd"), 0u);
  advance(0.3);
  ASSERT_NE(primary->rewardedAd, nullptr);
  EXPECT_EQ(count("At FT_CreateAndLoadRewardedAd"), 1u);
  EXPECT_TRUE(primary->CheckRewarded());
}

TEST_F(Mediation, TestAdsUseThePublishedUnits) {
  build();
  // Set before the first frame, ahead of the requests that carry the unit ids.
  primary->TestAds = true;
  advance(7);
  EXPECT_EQ(primary->interstitial->unitId(), engine::marquee::kTestInterstitialUnit);
  EXPECT_EQ(primary->rewardedAd->unitId(), engine::marquee::kTestRewardedUnit);
  // Test mode overwrites the banner field itself, so the published unit can be read back from it.
  EXPECT_EQ(primary->Primary_Banner_Android1, engine::marquee::kTestBannerUnit);
}

TEST_F(Mediation, AFirstNetworkRewardPaysTheLatestTagOnTheMainThread) {
  listenForRewards();
  ready();
  calls->RewardVideo("Mode3");
  calls->RewardVideo("2xReward");  // the first advert is already up: the second tag wins
  ASSERT_TRUE(advertUp());
  EXPECT_EQ(engine::ads::AdScreen::current().advert()->network, "Marquee");
  // Stepping by hand instead of with watchToEnd stops on the very frame the advert closes, which
  // the empty-list check below depends on. The cap of 2000 frames ends the loop if the advert
  // never closes.
  for (int i = 0; i < 2000 && advertUp(); ++i) loop();
  // the network has answered on its own thread; nothing reaches the game before a frame
  ASSERT_TRUE(engine::ads::detail::waitForNetworkIdle());
  EXPECT_TRUE(rewards.empty());
  // The queued answer is delivered by the frames, on the thread that runs them, which is why the
  // thread id is compared with this one.
  loop(2);
  EXPECT_EQ(rewards, std::vector<std::string>{"2xReward"});
  ASSERT_EQ(rewardThreads.size(), 1u);
  EXPECT_EQ(rewardThreads[0], std::this_thread::get_id());
  EXPECT_EQ(count("givereward 2"), 1u);
}

TEST_F(Mediation, TheFirstNetworksRewardedAdvertReloadsOnlyWhenClosed) {
  ready();
  // Start-up may have logged lines of its own, so the reload is measured from this baseline: the
  // count stays level while the advert is up and rises by one after it closes.
  const size_t before = count("At CreateAndLoadRewardedAd");
  calls->RewardVideo("buyWithWatchVideo");
  ASSERT_TRUE(advertUp());
  EXPECT_EQ(count("At CreateAndLoadRewardedAd"), before);
  watchToEnd();
  EXPECT_EQ(count("At CreateAndLoadRewardedAd"), before + 1);
  EXPECT_TRUE(primary->CheckRewarded());
}

TEST_F(Mediation, NothingLoadedNothingShownAndTheFirstNetworkReloads) {
  // Both fill rates drop before ready, because the adapters send their first requests during
  // start-up.
  engine::ads::settings().primary.fillRate = 0;
  engine::ads::settings().secondary.fillRate = 0;
  listenForRewards();
  ready();
  const size_t before = count("At CreateAndLoadRewardedAd");
  calls->RewardVideo("x2");
  EXPECT_FALSE(advertUp());
  // The reload is asked for inside the failed call, before another frame has run.
  EXPECT_EQ(count("At CreateAndLoadRewardedAd"), before + 1);
  // A few frames give a late payment the chance to show up, since rewards can arrive through the
  // frame loop.
  loop(3);
  EXPECT_TRUE(rewards.empty());
}

TEST_F(Mediation, TheInterstitialBeforeItExistsIsAnErrorEvenWithTheSecondNetworkLoaded) {
  build();
  // 1.5 s lies between the two events: the second network has loaded, the first network's
  // interstitial is not created before three seconds.
  advance(1.5);
  ASSERT_TRUE(secondary->secondaryinterstitialLoaded);
  ASSERT_EQ(primary->interstitial, nullptr);
  calls->ShowInterstitialPrimaryFirst();
  EXPECT_EQ(count("Interstitial asked for"), 1u);
  // A null handle ends the call in its error line before the second network is tried. A handle
  // that exists but holds no advert falls back instead, as the PrimaryFirstFallsBack case shows.
  EXPECT_EQ(count("ShowInterstitialPrimaryFirst Catch Exception "), 1u);
  EXPECT_FALSE(advertUp());
}

TEST_F(Mediation, RewardVideoBeforeTheRewardedObjectExistsEndsInItsErrorLine) {
  listenForRewards();
  build();
  advance(1.5);
  ASSERT_TRUE(secondary->secondaryrewardedloaded);
  calls->RewardVideo("x2");
  // The trailing spaces belong to the logged text and must match it.
  EXPECT_EQ(count("RewardVideo Catch Exception       "), 1u);
  EXPECT_EQ(count("At CreateAndLoadRewardedAd"), 0u);  // no reload either
  EXPECT_FALSE(advertUp());
  // The tag is stored before the networks are tried, so it is still pending after the error.
  EXPECT_EQ(calls->pendingReward(), "x2");
}

struct OrderCase {
  const char* name;
  friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
  bool primaryFirst;
  bool primaryLoaded;
  bool secondaryLoaded;
  const char* served;  // "" for none
};

class InterstitialOrder : public Mediation, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(InterstitialOrder, ServesTheFirstLoadedNetworkInItsOrder) {
  const OrderCase& c = GetParam();
  ready();
  // Destroying the advert empties it but leaves the handle set. The facade then sees a network
  // with nothing loaded, not the missing object that would end in an error line.
  if (!c.primaryLoaded) primary->interstitial->destroy();
  secondary->secondaryinterstitialLoaded = c.secondaryLoaded;
  if (c.primaryFirst)
    calls->ShowInterstitialPrimaryFirst();
  else
    calls->ShowInterstitialSecondaryFirst();
  if (*c.served == '\0') {
    EXPECT_FALSE(advertUp());
  } else {
    ASSERT_TRUE(advertUp());
    EXPECT_EQ(engine::ads::AdScreen::current().advert()->network, c.served);
  }
  // Falling back, or finding nothing at all, is an ordinary outcome and must not pass through the
  // error path.
  EXPECT_EQ(count("Catch Exception"), 0u);
}

// The rows with both loaded prove the order, since either network could serve; the rows with one
// loaded prove the fallback in each direction.
INSTANTIATE_TEST_SUITE_P(All, InterstitialOrder,
                         ::testing::Values(OrderCase{"PrimaryFirstBothLoaded", true, true, true, "Marquee"},
                                           OrderCase{"PrimaryFirstFallsBack", true, false, true, "Kiosk"},
                                           OrderCase{"SecondaryFirstBothLoaded", false, true, true, "Kiosk"},
                                           OrderCase{"SecondaryFirstFallsBack", false, true, false, "Marquee"},
                                           OrderCase{"NeitherLoaded", true, false, false, ""}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(Mediation, AClosedInterstitialIsDestroyedAndRequestedAgainThroughTheSameHandle) {
  ready();
  calls->ShowInterstitialPrimaryFirst();
  watchToEnd();
  // Closing leaves the handle set but with nothing loaded, and no new request follows by itself,
  // unlike the rewarded advert. The explicit request fills the same handle again, and the two
  // frames let the answer arrive.
  ASSERT_NE(primary->interstitial, nullptr);
  EXPECT_FALSE(primary->CheckInterstitial());
  calls->RequestPrimaryInterstitial();
  loop(2);
  EXPECT_TRUE(primary->CheckInterstitial());
}

struct SecondRewardCase {
  const char* name;
  friend void PrintTo(const SecondRewardCase& c, std::ostream* os) { *os << c.name; }
  engine::ads::Viewer viewer;
  bool paid;
};

class SecondNetworkRewards : public Mediation, public ::testing::WithParamInterface<SecondRewardCase> {};

TEST_P(SecondNetworkRewards, PayAndReloadOnlyWhenWatchedToTheEnd) {
  engine::ads::settings().viewer = GetParam().viewer;
  listenForRewards();
  ready();
  primary->rewardedAd->destroy();  // the first network has nothing: the second serves
  ASSERT_TRUE(secondary->secondaryrewardedloaded);
  calls->RewardVideo("Mode4");
  ASSERT_TRUE(advertUp());
  EXPECT_EQ(engine::ads::AdScreen::current().advert()->network, "Kiosk");
  watchToEnd();
  EXPECT_EQ(rewards, GetParam().paid ? std::vector<std::string>{"Mode4"} : std::vector<std::string>{});
  // Payment and reload go together: a watched advert gives one reward and one explicit load, a
  // skipped one gives neither.
  EXPECT_EQ(kiosk::explicitLoads(kiosk::kRewardedPlacement), GetParam().paid ? 1 : 0);
  EXPECT_TRUE(secondary->secondaryrewardedloaded);  // showing never clears the flag
}

INSTANTIATE_TEST_SUITE_P(All, SecondNetworkRewards,
                         ::testing::Values(SecondRewardCase{"Watched", engine::ads::Viewer::Watch, true},
                                           SecondRewardCase{"Skipped", engine::ads::Viewer::Skip, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(Mediation, ASecondNetworkShowThatFailsLoadsThatPlacementAgain) {
  ready();
  calls->ShowInterstitialPrimaryFirst();  // the first network's advert is up
  ASSERT_TRUE(advertUp());
  secondary->ShowSecondaryInterstitial();  // the screen is taken: the show fails
  watchToEnd();
  // One load for the interstitial and none for the rewarded placement show that the retry is aimed
  // at the placement whose show failed.
  EXPECT_EQ(kiosk::explicitLoads(kiosk::kInterstitialPlacement), 1);
  EXPECT_EQ(kiosk::explicitLoads(kiosk::kRewardedPlacement), 0);
}

TEST_F(Mediation, ALaterCopyOfEachSurvivorDestroysItsOwnObject) {
  ready();
  // Staging holds back the hooks until the copies are complete, so the three components meet their
  // survivors together.
  rt.beginStaging();
  engine::GameObject* copy = rt.createObject("Ads copy");
  AdCalls* copyCalls = copy->addComponent<AdCalls>();
  PrimaryAds* copyPrimary = copy->addComponent<PrimaryAds>();
  SecondaryAds* copySecondary = copy->addComponent<SecondaryAds>();
  // The ads object has no adsManager, so two are made here: the first becomes the instance and the
  // second is the duplicate.
  engine::GameObject* overlays[2] = {rt.createObject("Overlay 1"), rt.createObject("Overlay 2")};
  adsManager* first = overlays[0]->addComponent<adsManager>();
  overlays[1]->addComponent<adsManager>();
  rt.endStaging();
  // The raw pointers would dangle once the duplicates are destroyed; a Ref turns false instead and
  // can still be tested.
  const engine::Ref<engine::GameObject> copyRef(copy), secondOverlay(overlays[1]);
  loop(2);
  EXPECT_FALSE(copyRef);
  EXPECT_FALSE(secondOverlay);
  EXPECT_EQ(AdCalls::instance.get(), calls);
  EXPECT_EQ(PrimaryAds::instance.get(), primary);
  EXPECT_EQ(SecondaryAds::instance.get(), secondary);
  EXPECT_EQ(adsManager::instance.get(), first);
  (void)copyCalls;
  (void)copyPrimary;
  (void)copySecondary;
}

TEST_F(Mediation, TheAdsObjectSurvivesSceneLoads) {
  // The empty builder adds no ads object of its own, so whatever is found after the load was
  // carried over.
  rt.addSceneBuilder("KV_MainMenu", [](engine::Runtime&) {});
  ready();
  rt.loadScene("KV_MainMenu");
  loop(2);
  EXPECT_EQ(AdCalls::instance.get(), calls);
  EXPECT_EQ(PrimaryAds::instance.get(), primary);
}

}  // namespace

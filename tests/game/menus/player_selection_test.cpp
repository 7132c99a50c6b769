// Vehicle selection: unlocking by coins, gems and adverts, the stored unlocks, browsing,
// the stat bars and camera on game time, and leaving the screen.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/core/runtime.h"
#include "engine/services/analytics.h"
#include "game/ads/AdCalls.h"
#include "game/progress/KV_SaveData.h"
#include "game/progress/save_keys.h"
#include "game/sceneflow/LoadScene.h"
#include "tests/game/menus/garage_fixture.h"

namespace {

using Selection = GarageTest;

// Asks the store rather than the screen's Locked flag, so the tests can check separately that an
// unlock was saved and that it was shown.
bool unlockedInStore(int playerID) {
  return engine::KvStore::current().getString(keys::unlockedPlayer(playerID)) == keys::purchased;
}

// One purchase attempt: the currencies the vehicle accepts, its price and both balances before,
// then the expected outcome and both balances after.
struct PurchaseCase {
  const char* name;
  bool coins, gems;
  int price, coinBalance, gemBalance;
  bool unlocked;
  int coinsAfter, gemsAfter;
};

class Purchases : public GarageTest, public testing::WithParamInterface<PurchaseCase> {};

// Runs the same attempt for each row below. The coin flag decides first; gems are considered only
// when it is off.
TEST_P(Purchases, PayTheFirstMatchingCurrencyOnlyWhenTheBalanceCoversThePrice) {
  const PurchaseCase& c = GetParam();
  KV_SaveData::instance.Coins(c.coinBalance);
  KV_SaveData::instance.Gems(c.gemBalance);
  std::vector<VehicleEntry> vehicles = roster();
  // The id 7 differs from position 1, so an unlock saved under the position instead of the id
  // would be found out.
  vehicles[1] = {7, true, c.coins, c.gems, false, c.price};
  build(vehicles, 1);
  ASSERT_TRUE(selection->Players[1].Locked);
  // The buy button belongs to coins alone, so a vehicle sold only for gems does not show it.
  EXPECT_EQ(shown(selection->Selection_UI.BuyButton), c.coins);
  EXPECT_FALSE(shown(selection->Selection_UI.PlayBtn));
  EXPECT_TRUE(shown(selection->Selection_UI.priceObject));
  EXPECT_EQ(selection->Selection_UI.playerPrice->text, std::to_string(c.price));
  const size_t before = clicks();

  selection->buyPlayer();
  EXPECT_EQ(KV_SaveData::instance.Coins(), c.coinsAfter);
  EXPECT_EQ(KV_SaveData::instance.Gems(), c.gemsAfter);
  EXPECT_EQ(unlockedInStore(7), c.unlocked);
  // The saved unlock and the flag in the running screen must change together, without rebuilding
  // the screen.
  EXPECT_EQ(selection->Players[1].Locked, !c.unlocked);
  EXPECT_EQ(clicks(), before + (c.unlocked ? 1 : 0));  // a refused purchase is silent
  EXPECT_EQ(shown(selection->Selection_UI.PlayBtn), c.unlocked);
  EXPECT_EQ(shown(selection->Selection_UI.priceObject), !c.unlocked);
  // Checked only after a purchase: when one is refused, the coin button stays as the checks above
  // found it.
  if (c.unlocked) {
    EXPECT_FALSE(shown(selection->Selection_UI.BuyButton));
  }
}

// These limits drive the last row. 5 minus the smallest int32 would be 2147483653, six more than
// the largest, so the balance is expected to stop at 2147483647.
constexpr int kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int kInt32Min = std::numeric_limits<int32_t>::min();

// Coins win over gems even when they fall short: 19 coins against a price of 20 are refused
// although 30 gems are there. With 30 of both, 10 coins remain and the gems are untouched. The
// function at the end turns the row's name into the test's name, so names must be unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Selection, Purchases,
    testing::Values(PurchaseCase{"CoinsAtExactlyThePrice", true, false, 600, 600, 5, true, 0, 5},
                    PurchaseCase{"CoinsOneShort", true, false, 600, 599, 5000, false, 599, 5000},
                    PurchaseCase{"CoinsBeforeGems", true, true, 20, 30, 30, true, 10, 30},
                    PurchaseCase{"CoinsFirstEvenWhenOnlyGemsWouldDo", true, true, 20, 19, 30, false, 19, 30},
                    PurchaseCase{"GemsChargedTheCoinPrice", false, true, 20, 100, 20, true, 100, 0},
                    PurchaseCase{"GemsOneShort", false, true, 20, 100, 19, false, 100, 19},
                    PurchaseCase{"NoKindNothingHappens", false, false, 0, 100, 100, false, 100, 100},
                    // A price that would wrap the balance stops at the int32 limit instead.
                    PurchaseCase{"PriceOfInt32MinSaturates", true, false, kInt32Min, 5, 0, true, kInt32Max, 0}),
    [](const testing::TestParamInfo<PurchaseCase>& p) { return std::string(p.param.name); });

// The vehicle is remembered when the advert is asked for, so the reward reaches it whatever the
// screen shows by then.
TEST_F(Selection, AnAdvertVehicleIsUnlockedWhenItsRewardComesBackForTheVehicleItWasAskedFor) {
  build(roster(), 3);
  rt.beginStaging();
  auto* ads = rt.createObject("Ads")->addComponent<AdCalls>();
  rt.endStaging();

  // Removes the facade although the component exists, so the test can also see that no request
  // reached it.
  AdCalls::instance = nullptr;
  selection->buyPlayer();  // no ad facade: nothing at all
  EXPECT_TRUE(errors().empty());
  EXPECT_TRUE(ads->pendingReward().empty());

  AdCalls::instance = ads;
  const size_t before = clicks();
  selection->buyPlayer();
  ASSERT_FALSE(errors().empty());
  EXPECT_EQ(errors().front(), "Calling");  // the facade may add its own line: no network is set up here
  EXPECT_EQ(ads->pendingReward(), "buyWithWatchVideo");
  EXPECT_FALSE(unlockedInStore(3));
  // Asking for an advert plays no click.
  EXPECT_EQ(clicks(), before);

  selection->Previous();                      // the player browses on while the advert plays
  AdCalls::OnRewardCompleted.raise("Mode3");  // another screen's reward
  EXPECT_FALSE(unlockedInStore(3));
  // Raised while position 2 is on show; vehicle 3 must be unlocked, and position 2 must stay both
  // current and locked.
  AdCalls::OnRewardCompleted.raise("buyWithWatchVideo");
  EXPECT_TRUE(unlockedInStore(3));
  EXPECT_FALSE(selection->Players[3].Locked);
  EXPECT_EQ(selection->current, 2);
  EXPECT_FALSE(unlockedInStore(2));

  // With the saved unlock deleted, a second unlock would write it again and be noticed.
  store().deleteKey(keys::unlockedPlayer(3));
  AdCalls::OnRewardCompleted.raise("buyWithWatchVideo");  // paid once: a second raise is not another unlock
  EXPECT_FALSE(unlockedInStore(3));

  // The screen hears rewards only while it is enabled.
  selection->Next();
  selection->buyPlayer();
  // Disabled before the reward is raised. The key is still deleted, so an unlock would show in the
  // store.
  selection->setEnabled(false);
  AdCalls::OnRewardCompleted.raise("buyWithWatchVideo");
  EXPECT_FALSE(unlockedInStore(3));
}

// Runs twice, since position 0 must keep its lock in either authored state, even with an unlock
// saved for it.
TEST_F(Selection, TheFirstPositionKeepsItsAuthoredLockAndSharedIdsShareOneUnlock) {
  for (const bool authoredLock : {false, true}) {
    SCOPED_TRACE(authoredLock ? "position 0 authored locked" : "position 0 authored open");
    // Both rounds share one store, so the unlocks of the first must not reach the second.
    store().deleteAll();
    std::vector<VehicleEntry> vehicles = roster();
    vehicles[0].locked = authoredLock;
    vehicles[2].playerID = 1;  // same id as position 1
    // An unlock is saved for position 0, yet its Locked flag has to stay as authored: the stored
    // unlocks do not apply to the first position.
    store().setString(keys::unlockedPlayer(0), keys::purchased);
    store().setString(keys::unlockedPlayer(3), "purchased");  // case matters
    build(vehicles, 0);
    EXPECT_EQ(selection->Players[0].Locked, authoredLock);
    EXPECT_EQ(shown(selection->Selection_UI.PlayBtn), !authoredLock);
    EXPECT_TRUE(selection->Players[3].Locked);

    // Written after build(), so only the explicit check below can pick it up. Positions 1 and 2
    // share id 1 and open together.
    store().setString(keys::unlockedPlayer(1), keys::purchased);
    selection->checkPlayerPurchasing();
    EXPECT_FALSE(selection->Players[1].Locked);
    EXPECT_FALSE(selection->Players[2].Locked);
    EXPECT_EQ(selection->Players[0].Locked, authoredLock);
    // Only the screen is destroyed; other objects of the first round remain, which is harmless to
    // the checks because they go through the new selection pointer.
    rt.destroy(rt.findObject("Selection"));
    rt.frame(1.0 / 60);
  }
}

// Hiding the end buttons keeps a player within the list, but Next() and Previous() called directly
// wrap round: 3 goes to 0, and 0 back to 3.
TEST_F(Selection, BrowsingShowsOneVehicleHidesTheEndButtonsAndWrapsOnADirectCall) {
  struct Step {
    void (KV_PlayerSelection::*move)();
    int current;
    bool prev, next;
    const char* unlockLabel;  // null: the gem / advert unlock button is hidden
  };
  using S = KV_PlayerSelection;
  // The label is null at position 1 as well, because a coin vehicle uses the buy button instead of
  // the unlock button.
  const Step steps[] = {{&S::Next, 1, true, true, nullptr},
                        {&S::Next, 2, true, true, "Buy \u25c6 20 gems"},
                        {&S::Next, 3, true, false, "Watch advert"},
                        {&S::Next, 0, false, true, nullptr},
                        {&S::Previous, 3, true, false, "Watch advert"},
                        {&S::Previous, 2, true, true, "Buy \u25c6 20 gems"}};
  build(roster(), 0);
  EXPECT_FALSE(shown(selection->Selection_UI.PrevBtn));
  EXPECT_TRUE(shown(selection->Selection_UI.NextBtn));
  size_t expectedClicks = clicks();
  for (const Step& s : steps) {
    (selection->*s.move)();
    SCOPED_TRACE("now at " + std::to_string(selection->current));
    ASSERT_EQ(selection->current, s.current);
    // The counter goes up before the comparison, so each move has to play exactly one click, the
    // wrapping ones included.
    EXPECT_EQ(clicks(), ++expectedClicks);
    EXPECT_EQ(shown(selection->Selection_UI.PrevBtn), s.prev);
    EXPECT_EQ(shown(selection->Selection_UI.NextBtn), s.next);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(selection->Players[static_cast<size_t>(i)].PlayerObject->activeSelf(), i == s.current) << i;
    // The static instance has to follow the model on show, as only that vehicle's applier may
    // answer for the current one.
    EXPECT_EQ(PlayerCustomization::instance.get(), applierOf(s.current));
    EXPECT_EQ(shown(selection->Selection_UI.UnlockButton), s.unlockLabel != nullptr);
    if (s.unlockLabel) {
      EXPECT_EQ(selection->Selection_UI.UnlockLabel->text, s.unlockLabel);
    }
  }
}

// Checks one step, a standstill at time scale 0, then arrival at the goal, first going up and then
// also down.
TEST_F(Selection, StatBarsAndCameraCloseAFixedShareOfTheGapPerFrameAndStandStillAtTimeScaleZero) {
  build(roster(), 2);  // speed 100, handling 50, acceleration 90
  engine::ui::Image& speed = *selection->Selection_UI.Speed_Bar;
  engine::ui::Image& handling = *selection->Selection_UI.Handling_Bar;
  EXPECT_FLOAT_EQ(speed.fillAmount(), 0.3f);  // one frame: 30 % of the way from 0 to 1
  // The handling bar is fed from Health: 50 of 100 is 0.5, and 30 % of that is 0.15.
  EXPECT_FLOAT_EQ(handling.fillAmount(), 0.15f);
  engine::Transform& camera = selection->mainCamera->transform();
  const engine::Vec3 rest = selection->cameraDefaultPosition->transform().position();
  // The camera starts at the origin with the rest pose at (0, 2, -6), so after one frame it stands
  // at (0, 1, -3).
  EXPECT_NEAR(glm::length(camera.position() - rest * 0.5f), 0, 1e-5);  // half the way from the origin

  // The frames go on at scale 0, and the comparisons are exact, so even a tiny drift would fail.
  rt.time().setTimeScale(0);
  const engine::Vec3 still = camera.position();
  const engine::Quat turned = camera.rotation();
  const float fill = speed.fillAmount();
  for (int i = 0; i < 10; ++i) rt.frame(1.0 / 60);
  EXPECT_EQ(camera.position(), still);
  EXPECT_EQ(camera.rotation(), turned);
  EXPECT_EQ(speed.fillAmount(), fill);

  rt.time().setTimeScale(1);
  // After 120 frames the bars have 0.7 to the power 120 of the gap left and the camera half to the
  // power 120, both too small for these checks to notice.
  for (int i = 0; i < 120; ++i) rt.frame(1.0 / 60);
  EXPECT_FLOAT_EQ(speed.fillAmount(), 1);
  EXPECT_FLOAT_EQ(handling.fillAmount(), 0.5f);
  EXPECT_NEAR(glm::length(camera.position() - rest), 0, 1e-5);
  // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1 on
  // arrival.
  EXPECT_NEAR(std::abs(glm::dot(camera.rotation(), selection->cameraDefaultPosition->transform().rotation())), 1, 1e-5);

  // Speed 150 would give 1.5 and is held at 1, while handling falls from 0.5 to 0.3.
  selection->Next();  // a stat above 100 fills its bar completely
  for (int i = 0; i < 120; ++i) rt.frame(1.0 / 60);
  EXPECT_FLOAT_EQ(speed.fillAmount(), 1);
  EXPECT_FLOAT_EQ(handling.fillAmount(), 0.3f);
}

TEST_F(Selection, StartsAtTheAuthoredVehicleWithTheStoredVolumeAndItsAnalyticsEvent) {
  // A different vehicle is stored as selected, to show that the screen opens at its authored
  // position all the same.
  store().setInt(keys::selectedPlayer, 2);
  store().setFloat(keys::audio, 0.25f);
  // Time and sound are stopped beforehand, as a paused scene would leave them; start-up has to set
  // both going again.
  rt.time().setTimeScale(0);
  engine::audio::AudioListener::setPause(true);
  build(roster(), 1);
  EXPECT_EQ(selection->current, 1);
  EXPECT_TRUE(selection->Players[1].PlayerObject->activeSelf());
  EXPECT_FLOAT_EQ(engine::audio::AudioListener::volume(), 0.25f);
  EXPECT_FLOAT_EQ(rt.time().timeScale(), 1);
  EXPECT_FALSE(engine::audio::AudioListener::pause());
  const auto events = engine::analytics::pendingEvents();
  ASSERT_FALSE(events.empty());
  // The name is compared letter for letter, so it must stay spelled as the screen sends it.
  EXPECT_EQ(events.back().name, "PlayerSeletion");
  EXPECT_EQ(events.back().status, "start");

  // Changes the running volume and the stored one together.
  selection->SetVolium(0.5f);
  EXPECT_FLOAT_EQ(engine::audio::AudioListener::volume(), 0.5f);
  EXPECT_FLOAT_EQ(store().getFloat(keys::audio), 0.5f);
}

// Goes from the button call to the next scene becoming active, so it covers the saved choice and
// the load.
TEST_F(Selection, ContinueStoresTheShownPositionAndLoadsLevelSelection) {
  std::vector<VehicleEntry> vehicles = roster();
  // Opened both in the roster and in the store, so the vehicle is free to play whichever of the
  // two decides.
  vehicles[2].locked = false;
  store().setString(keys::unlockedPlayer(2), keys::purchased);
  bool levelSelectionBuilt = false;
  // Registers a builder under the scene's name that only notes its call, which keeps the real
  // level screen out of this test.
  rt.addSceneBuilder("KV_LevelSelection", [&](engine::Runtime&) { levelSelectionBuilt = true; });
  build(vehicles, 2);
  const size_t before = clicks();
  selection->PlayLevel();
  EXPECT_EQ(clicks(), before + 1);
  EXPECT_EQ(KV_SaveData::instance.finalPlayer(), 2);
  EXPECT_TRUE(shown(selection->Selection_UI.LoadingScreen));
  EXPECT_EQ(LoadScene::SceneName, "KV_LevelSelection");
  ASSERT_TRUE(selection->async);
  // The load completes on a later frame, so up to five are allowed and the loop ends as soon as
  // the scene is built.
  for (int i = 0; i < 5 && !levelSelectionBuilt; ++i) rt.frame(1.0 / 60);
  EXPECT_TRUE(levelSelectionBuilt);
  EXPECT_EQ(rt.activeSceneName(), "KV_LevelSelection");
}

TEST_F(Selection, BackLoadsTheMainMenuAndTheCustomizationButtonRaisesItsEvent) {
  bool menuBuilt = false;
  rt.addSceneBuilder("KV_MainMenu", [&](engine::Runtime&) { menuBuilt = true; });
  build();
  int raised = 0;
  selection->onCustomization.addListener([&](const engine::Arg&) { ++raised; });
  const size_t before = clicks();
  // The event is raised within the call itself, so the listener has run before the next line and
  // no frame is needed.
  selection->cutmizationActive();
  EXPECT_EQ(raised, 1);
  selection->BackBtn();
  // One click for the customization button and one for going back.
  EXPECT_EQ(clicks(), before + 2);
  EXPECT_TRUE(shown(selection->Selection_UI.LoadingScreen));
  // A single frame must be enough for the main menu, whereas continuing to level selection is
  // given several.
  rt.frame(1.0 / 60);
  EXPECT_TRUE(menuBuilt);
}

}  // namespace

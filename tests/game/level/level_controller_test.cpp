// The level controller: start, countdown, outcome, rewards and the level buttons, on a
// gameplay scene built in code (three vehicles, three levels, the UI bundle).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/object.h"
#include "engine/services/analytics.h"
#include "game/ads/AdCalls.h"
#include "game/ads/adsManager.h"
#include "game/level/GameManager.h"
#include "game/level/KV_GameController.h"
#include "game/level/TriggerZone.h"
#include "game/progress/KV_SaveData.h"
#include "game/progress/save_keys.h"
#include "game/sceneflow/LoadScene.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::GameObject;

// Fixture for the tests below. build() assembles a complete gameplay scene and points c at its
// controller; a test then runs frames, calls the controller's methods or raises an advert event,
// and reads the result from the UI references, the save data and the three event counters.
// Whatever the controller reads when it starts, such as the chosen level, the vehicle or stored
// settings, has to be set before build().
class LevelController : public GameTest {
 protected:
  // Sixty frames make one second. seconds(1.1) therefore runs round(1.1 * 60) = 66 frames, just
  // enough to pass a delay of one second.
  static constexpr double kFrame = 1.0 / 60;
  KV_SaveData& save = KV_SaveData::instance;

  void SetUp() override {
    // The save object is static and outlives a single test, so the level and vehicle that one test
    // chose are put back to 0 before the next one builds its scene.
    save.CurrentLevel = 0;
    save.finalPlayer(0);
    // Cleared so that a later check of instance proves that the new controller registered itself,
    // not that a pointer was left from an earlier scene.
    KV_GameController::instance = nullptr;
  }

  /// Builds the scene; `level` is edited for each of the three level records first.
  KV_GameController* build(const std::function<void(int, Level_Data&)>& level = {}) {
    // The controller component is added before its level list, vehicles, UI and listeners exist.
    // Staging lets these be filled in before start-up code reads them, so nothing that the start
    // depends on may move below endStaging().
    rt.beginStaging();
    GameObject* root = rt.createObject("Gameplay");
    gm = root->addComponent<GameManager>();
    c = rt.createObject("Controller", root)->addComponent<KV_GameController>();
    mixer.exposeParameter("MusicVol", 0);
    c->mixer = &mixer;
    c->playableLevels = 3;
    for (int i = 0; i < 3; ++i) {
      GameObject* car = rt.createObject("Car" + std::to_string(i), root);
      // The vehicles begin hidden, so a visible one after the start shows that the controller
      // activated it.
      car->setActive(false);
      cars.push_back(car);
      c->players.push_back(car);
      Level_Data d;
      d.LevelObject = rt.createObject("Level" + std::to_string(i), root);
      GameObject* spawn = rt.createObject("Spawn" + std::to_string(i), root);
      // The spawn points lie 10 units apart, at x = 0, 10 and 20, and are turned by 90 degrees. A
      // vehicle left at its original pose, or sent to the wrong level's spawn point, fails the
      // pose check.
      spawn->transform().setPosition({10.0f * i, 0, 5});
      spawn->transform().setEulerAngles({0, 90, 0});
      d.SpawnPoint = spawn;
      d.Objectives = "Take the passengers to the park";
      d.isRewardBase = true;
      d.coinReward = 100;
      d.gemReward = 5;
      // The callback sees the defaults above and can override any of them. It must run before
      // push_back, which copies the record: later edits to d would not reach the controller.
      if (level) level(i, d);
      c->levels.push_back(d);
    }
    Game_Dialogues& ui = c->Game_Elements;
    auto panel = [&](const char* name, bool active = false) {
      GameObject* o = rt.createObject(name, root);
      o->setActive(active);
      return engine::Ref<GameObject>(o);
    };
    auto text = [&](const char* name) {
      return engine::Ref<engine::ui::Text>(rt.createObject(name, root)->addComponent<engine::ui::Text>());
    };
    ui.levelCompleteText = panel("CompleteBanner");
    ui.LevelComplete = panel("CompletePanel");
    ui.levelFailedText = panel("FailedBanner");
    ui.LevelFailed = panel("FailedPanel");
    ui.levelCompleteReward = text("Reward");
    ui.gameCompleteRewardCoinsObj = panel("RewardCoins", true);
    ui.doubleRewardBtn = panel("DoubleReward", true);
    // The text sits on a child of the button. The label test reads it as child 0, so no other
    // child may be created before it.
    rt.createObject("Label", ui.doubleRewardBtn.get())->addComponent<engine::ui::Text>()->setText("2x reward");
    ui.PauseMenu = panel("Pause");
    ui.LoadingScreen = panel("Loading");
    ui.Timer = panel("Timer", true);
    ui.Timer_txt = text("TimerText");
    ui.objectivePanel = panel("Objective");
    ui.objectiveText = text("ObjectiveText");
    c->PlayerOff = panel("PlayerOff");
    c->Env = panel("Env");
    // The listeners are attached before staging ends so that the start event is counted as well.
    // The counters belong to the fixture and are not reset by build(), so they add up when a test
    // builds more than once.
    c->LevelStartEvent.addListener([this](const engine::Arg&) { ++starts; });
    c->LevelFailedEvent.addListener([this](const engine::Arg&) { ++failures; });
    c->LevelCompleteEvent.addListener([this](const engine::Arg&) { ++completions; });
    rt.endStaging();
    return c;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) rt.frame(kFrame);
  }
  /// Frames covering `s` seconds at time scale 1.
  void seconds(double s) { frames(static_cast<int>(std::lround(s / kFrame))); }
  const std::string& timerText() const { return c->Game_Elements.Timer_txt->text; }
  bool shown(const engine::Ref<GameObject>& o) const { return o->activeSelf(); }

  // Points into the scene made by the latest build(). It is invalid once "Gameplay" has been
  // destroyed and must not be used until the next build() sets it again.
  KV_GameController* c = nullptr;
  GameManager* gm = nullptr;
  // build() appends and does not clear, so after a second build index 0 would still be a vehicle
  // of the first scene. Tests that rebuild and then use the list have to empty it in between.
  std::vector<GameObject*> cars;
  engine::audio::AudioMixer mixer;
  int starts = 0, failures = 0, completions = 0;
};

// Uses vehicle 1 and level 2, not the defaults of 0, so a controller that ignored the save would
// be caught. The vehicles and levels that were not chosen can no longer be found by name after the
// first frame.
TEST_F(LevelController, StartKeepsTheChosenVehicleOnTheSpawnPointAndOnlyTheChosenLevel) {
  save.finalPlayer(1);
  save.CurrentLevel = 2;
  build();
  frames(1);
  EXPECT_EQ(KV_GameController::instance.get(), c);
  EXPECT_TRUE(cars[1]->activeSelf());
  EXPECT_EQ(rt.findObject("Car0"), nullptr);
  EXPECT_EQ(rt.findObject("Car2"), nullptr);
  const GameObject* spawn = rt.findObject("Spawn2");
  EXPECT_NEAR(glm::distance(cars[1]->transform().position(), spawn->transform().position()), 0, 1e-5);
  // A quaternion and its negative describe the same rotation, so the absolute value of the dot
  // product is compared with 1.
  EXPECT_NEAR(std::abs(glm::dot(cars[1]->transform().rotation(), spawn->transform().rotation())), 1, 1e-5);
  EXPECT_NE(rt.findObject("Level2"), nullptr);
  EXPECT_EQ(rt.findObject("Level0"), nullptr);
  EXPECT_EQ(rt.findObject("Level1"), nullptr);
  EXPECT_TRUE(shown(c->Env));
  EXPECT_TRUE(shown(c->PlayerOff));
  EXPECT_TRUE(shown(c->Game_Elements.objectivePanel));
  EXPECT_EQ(c->Game_Elements.objectiveText->text, "Take the passengers to the park");
  EXPECT_EQ(starts, 1);
  const auto events = engine::analytics::pendingEvents();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().status, "start");
  EXPECT_EQ(events.back().name, "MainMenu");
}

// The roster has indices 0 to 2, so 7 matches none of them. There is no fallback to the first
// vehicle: the three are removed like any vehicle that was not chosen.
TEST_F(LevelController, AStoredVehicleOutsideTheRosterLeavesNoVehicle) {
  save.finalPlayer(7);
  build();
  frames(1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rt.findObject("Car" + std::to_string(i)), nullptr) << i;
}

// Follows one countdown from 90 seconds: the immediate tick leaves 89, 73 more leave 16, the next
// one gives 15 and the red colour, and another 15 reach 0 and fail the level.
TEST_F(LevelController, CountdownOfOneAndAHalfMinutesTurnsRedAtFifteenAndFailsOnceAtZero) {
  build([](int, Level_Data& d) {
    d.isTimeBased = true;
    d.Minutes = 1;
    d.Seconds = 30;
  });
  frames(1);
  EXPECT_EQ(timerText(), "01:29");  // the first tick comes at once
  EXPECT_TRUE(shown(c->Game_Elements.Timer));
  const engine::Color white = c->Game_Elements.Timer_txt->color;
  seconds(73);
  EXPECT_EQ(timerText(), "00:16");
  EXPECT_EQ(c->Game_Elements.Timer_txt->color.r, white.r);
  EXPECT_EQ(c->Game_Elements.Timer_txt->color.g, white.g);
  seconds(1);
  EXPECT_EQ(timerText(), "00:15");
  EXPECT_EQ(c->Game_Elements.Timer_txt->color.g, 0);
  EXPECT_EQ(c->Game_Elements.Timer_txt->color.r, 1);
  seconds(15);
  EXPECT_EQ(timerText(), "00:00");
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(shown(c->Game_Elements.levelFailedText));
  EXPECT_TRUE(shown(c->PlayerOff));  // the time-out leaves the vehicle group alone
  EXPECT_FALSE(shown(c->Game_Elements.LevelFailed));
  // The banner comes first and is swapped for the panel after a second of game time. Time stops
  // only with the panel, otherwise the delay itself would never finish.
  seconds(1.1);
  EXPECT_TRUE(shown(c->Game_Elements.LevelFailed));
  EXPECT_FALSE(shown(c->Game_Elements.levelFailedText));
  EXPECT_EQ(rt.time().timeScale(), 0);
  rt.time().setTimeScale(1);  // ticks below zero neither count down nor fail again
  seconds(5);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(timerText(), "00:00");
}

// Only the flag is set and the length keeps the record's defaults. Failure belongs to a countdown
// that arrives at zero, so a level that begins there is not failed in 300 frames.
TEST_F(LevelController, ATimedLevelOfZeroLengthNeverFailsByTime) {
  build([](int, Level_Data& d) { d.isTimeBased = true; });
  seconds(5);
  EXPECT_EQ(failures, 0);
  EXPECT_FALSE(shown(c->Game_Elements.levelFailedText));
}

// Two separate ways to hold the countdown: TimerPaused while frames keep running, and a time scale
// of 0. Neither loses time or catches up afterwards.
TEST_F(LevelController, APausedTimerOrAStoppedClockChangesNothing) {
  build([](int, Level_Data& d) {
    d.isTimeBased = true;
    d.Minutes = 2;
  });
  frames(1);
  seconds(10);
  // 120 seconds, less the immediate tick and ten more, leaves 109, which reads 01:49. After both
  // holds a single further second gives 108, or 01:48.
  EXPECT_EQ(timerText(), "01:49");
  c->TimerPaused = true;
  seconds(5);
  EXPECT_EQ(timerText(), "01:49");
  EXPECT_FLOAT_EQ(c->LevelTime, 109);
  c->TimerPaused = false;
  rt.time().setTimeScale(0);
  seconds(5);
  EXPECT_FLOAT_EQ(c->LevelTime, 109);
  rt.time().setTimeScale(1);
  seconds(1);
  EXPECT_EQ(timerText(), "01:48");
}

// LevelTime is worked out for untimed levels too: 1 * 60 + 5 = 65. It stays at that value because
// no tick runs, and the timer text is never written.
TEST_F(LevelController, AnUntimedLevelHidesTheTimerAndNeverTicksButKnowsItsLength) {
  build([](int, Level_Data& d) {
    d.Minutes = 1;
    d.Seconds = 5;
    d.Objectives.clear();
  });
  seconds(3);
  EXPECT_FALSE(shown(c->Game_Elements.Timer));
  EXPECT_FALSE(c->isTimerEnabled);
  EXPECT_FLOAT_EQ(c->LevelTime, 65);
  EXPECT_EQ(timerText(), "");
  EXPECT_FALSE(shown(c->Game_Elements.objectivePanel));  // left as the scene had it
}

// The sound switch is stored as "off" to show that it has no influence on the master volume. Both
// values are written before build() because the controller applies the stored volume at the start.
TEST_F(LevelController, MasterVolumeComesFromTheStoredAudioValueAlone) {
  store().setString(keys::sound, "off");
  store().setFloat(keys::audio, 0.8f);
  build();
  frames(1);
  EXPECT_FLOAT_EQ(engine::audio::AudioListener::volume(), 0.8f);
  // A change from the slider goes to the listener and to the store together, so the next start
  // finds the same volume.
  c->SetVolium(0.3f);
  EXPECT_FLOAT_EQ(engine::audio::AudioListener::volume(), 0.3f);
  EXPECT_FLOAT_EQ(store().getFloat(keys::audio), 0.3f);
}

TEST_F(LevelController, MusicSliderIsALinearGainInDecibels) {
  build();
  const std::pair<float, float> cases[] = {{1.0f, 0.0f}, {0.1f, -20.0f}, {0.5f, -6.0206f}};
  for (auto [slider, db] : cases) {
    c->SetLevel(slider);
    // Starts at a value that no case expects, so a read that left it untouched could not pass.
    float got = 1;
    ASSERT_TRUE(mixer.getFloat("MusicVol", got));
    EXPECT_NEAR(got, db, 1e-3) << slider;
  }
  c->SetLevel(0);
  float silent = 0;
  mixer.getFloat("MusicVol", silent);
  EXPECT_EQ(silent, -std::numeric_limits<float>::infinity());
}

// Starts from 40 coins and 1 gem. Completion adds 100 coins and no gems; the double reward adds
// the same 100 again plus 5 gems, which ends at 240 coins and 6 gems.
TEST_F(LevelController, CompletingPaysTheRewardAndTheDoubleRewardPaysItOnceMoreWithTheGems) {
  save.Coins(40);
  save.Gems(1);
  build();
  frames(1);
  c->levelCompleted();
  EXPECT_EQ(c->Game_Elements.levelCompleteReward->text, "100");
  EXPECT_EQ(save.Coins(), 140);
  EXPECT_EQ(save.Gems(), 1);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(shown(c->Game_Elements.levelCompleteText));
  EXPECT_FALSE(shown(c->PlayerOff));
  // The completion banner gives way to its panel after two seconds, against one second for a
  // failure. The clock is stopped from then on, but the advert reward below still works because it
  // arrives as an event and needs no frame.
  seconds(2.1);
  EXPECT_TRUE(shown(c->Game_Elements.LevelComplete));
  EXPECT_FALSE(shown(c->Game_Elements.levelCompleteText));
  EXPECT_EQ(rt.time().timeScale(), 0);
  AdCalls::OnRewardCompleted.raise("2xReward");  // the rewarded advert paid out
  EXPECT_EQ(c->Game_Elements.levelCompleteReward->text, "200");
  EXPECT_EQ(save.Coins(), 240);
  EXPECT_EQ(save.Gems(), 6);
  EXPECT_FALSE(shown(c->Game_Elements.doubleRewardBtn));
  // The event carries the name of the reward, and the controller must react to its own name only.
  // Another reward leaves the coins at 240.
  AdCalls::OnRewardCompleted.raise("SomeOtherReward");
  EXPECT_EQ(save.Coins(), 240);
}

// The gems are paid only by the double reward: its button says so, with the undoubled count.
TEST_F(LevelController, DoubleRewardButtonSaysWhatItPays) {
  struct Case {
    int coins, gems;
    const char* label;
  };
  // A part that pays nothing is left out together with its plus sign: 100 coins and 5 gems name
  // both, while 0 coins and 3 gems read just "3 gems".
  const Case cases[] = {{100, 5, "2x coins + 5 gems"}, {100, 0, "2x coins"}, {0, 3, "3 gems"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    build([&](int, Level_Data& d) {
      d.coinReward = k.coins;
      d.gemReward = k.gems;
    });
    frames(1);
    c->levelCompleted();
    const auto* label = c->Game_Elements.doubleRewardBtn->children().at(0)->getComponent<engine::ui::Text>();
    EXPECT_EQ(label->text, k.label);
    // The next round creates objects with the same names, so the old scene is destroyed and given
    // a frame before build() runs again. Otherwise lookups by name could meet the old objects.
    rt.destroy(rt.findObject("Gameplay"));
    frames(1);
  }
}

TEST_F(LevelController, LevelsWithoutACoinRewardHideTheCoinDisplay) {
  struct Case {
    const char* name;
    bool rewardBase;
    int coins;
    bool doubleButtonAfter;
    int coinsAfterDouble, gemsAfterDouble;
  };
  // Two ways to earn no coins. Without a reward base the 100 coins are ignored and the double
  // button goes away; with a reward base of 0 coins the button stays, because it still pays the 5
  // gems.
  const Case cases[] = {
      {"no reward", false, 100, false, 0, 0},
      {"zero coins", true, 0, true, 0, 5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    save.Coins(0);
    save.Gems(0);
    build([&](int, Level_Data& d) {
      d.isRewardBase = k.rewardBase;
      d.coinReward = k.coins;
    });
    frames(1);
    c->levelCompleted();
    EXPECT_EQ(save.Coins(), 0);
    EXPECT_FALSE(shown(c->Game_Elements.gameCompleteRewardCoinsObj));
    EXPECT_EQ(shown(c->Game_Elements.doubleRewardBtn), k.doubleButtonAfter);
    if (k.doubleButtonAfter) {
      // Called directly here, without the advert event, so this checks the payment alone: twice
      // nothing is 0 coins, and the gems rise from 0 to 5.
      c->doubleTheReward();
      EXPECT_EQ(save.Coins(), k.coinsAfterDouble);
      EXPECT_EQ(save.Gems(), k.gemsAfterDouble);
    }
    rt.destroy(rt.findObject("Gameplay"));
    frames(1);
    cars.clear();
  }
}

TEST_F(LevelController, CompletingUnlocksOnlyAtTheFrontier) {
  // unlocked counts levels from 1 while current is an index from 0, so the level after index 4 is
  // number 6. In each row the expected value is the larger of unlocked and current + 2, which is
  // why replaying an early level never lowers the progress.
  struct Case {
    int unlocked, current, playable, expected;
  };
  const Case cases[] = {
      {1, 0, 3, 2},   // the first level of a fresh game
      {4, 0, 6, 4},   // an earlier level again
      {5, 4, 6, 6},   // the frontier
      {6, 5, 6, 7},   // the last playable level: one past the count
      {7, 5, 6, 7},   // everything already unlocked
      {-5, 0, 3, 2},  // a save edited below the first level: completing it unlocks the second
  };
  for (const Case& k : cases) {
    save.Level(k.unlocked);
    save.CurrentLevel = k.current;
    build([](int, Level_Data& d) { d.isRewardBase = false; });
    // The scene holds three records, too few for the higher indices. Copies of record 0 fill the
    // list up to the current index, so current = 5 adds three and gives six. This has to happen
    // before levelCompleted() looks up its level.
    for (int i = 3; i <= k.current; ++i) c->levels.push_back(c->levels[0]);
    c->playableLevels = k.playable;
    c->levelCompleted();
    EXPECT_EQ(save.Level(), k.expected) << "Level " << k.unlocked << ", level index " << k.current;
    rt.destroy(rt.findObject("Gameplay"));
    frames(1);
    cars.clear();
  }
}

TEST_F(LevelController, NextGoesToTheFollowingLevelUntilEverythingIsUnlocked) {
  rt.addSceneBuilder("KV_Gameplay", [](engine::Runtime&) {});
  // Makes the gameplay scene the active one, since the next level is played in that same scene and
  // its name is expected in SceneName below.
  ASSERT_TRUE(rt.loadSceneNow("KV_Gameplay"));
  save.Level(2);
  save.CurrentLevel = 1;
  build();
  frames(1);
  c->NextBtn();
  EXPECT_EQ(save.CurrentLevel, 2);
  EXPECT_EQ(GameManager::instance->LevelNo, 2);
  EXPECT_EQ(store().getInt(keys::levelId(2)), 2);
  EXPECT_TRUE(shown(c->Game_Elements.LoadingScreen));
  EXPECT_EQ(LoadScene::SceneName, "KV_Gameplay");

  // Everything unlocked: a random earlier level, never the last playable one.
  save.Level(3);
  // Counts how often each level index is picked. With two candidates of equal chance, 60 draws
  // practically cannot miss one of them, so the checks for indices 0 and 1 are not flaky.
  std::vector<int> seen(3, 0);
  for (int i = 0; i < 60; ++i) {
    save.CurrentLevel = 1;
    c->NextBtn();
    ++seen.at(save.CurrentLevel);
    EXPECT_EQ(GameManager::instance->LevelNo, save.CurrentLevel);
  }
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
  EXPECT_EQ(seen[2], 0);
  // The random pick changes only the current level. Index 0 was chosen at least once above, yet no
  // level id was stored for it, unlike the regular step to level 2.
  EXPECT_FALSE(store().hasKey(keys::levelId(0)));
}

TEST_F(LevelController, MainMenuAndRestartLoadTheirScenes) {
  for (const char* name : {"KV_Gameplay", "KV_LevelSelection"}) rt.addSceneBuilder(name, [](engine::Runtime&) {});
  ASSERT_TRUE(rt.loadSceneNow("KV_Gameplay"));
  build();
  c->MainMenu = Scenes::KV_MainMenu;
  frames(1);
  c->mainMenu();
  EXPECT_EQ(LoadScene::SceneName, "KV_MainMenu");
  EXPECT_TRUE(shown(c->Game_Elements.LoadingScreen));
  // The load takes effect on the next frame. SceneName keeps the requested KV_MainMenu, while the
  // scene that actually becomes active is KV_LevelSelection, so the two names are checked
  // separately.
  frames(1);
  EXPECT_EQ(rt.activeSceneName(), "KV_LevelSelection");
}

// Without an overlay the pause stops time at once. With one, the clock has to keep running for
// about three seconds until the overlay has closed, and only then does it stop; the pause menu is
// visible from the beginning in both cases.
TEST_F(LevelController, PauseStopsTheGameWithOrWithoutTheAdvertOverlay) {
  for (bool overlay : {false, true}) {
    SCOPED_TRACE(overlay ? "overlay present" : "overlay absent");
    adsManager* ads = nullptr;
    if (overlay) {
      rt.beginStaging();
      GameObject* host = rt.createObject("Ads");
      ads = host->addComponent<adsManager>();
      ads->canvasObject = rt.createObject("AdCanvas", host);
      ads->adsObject = rt.createObject("AdPanel", host);
      rt.endStaging();
    }
    build();
    frames(1);
    c->gamePause();
    EXPECT_TRUE(shown(c->Game_Elements.PauseMenu));
    if (overlay) {
      EXPECT_TRUE(ads->overlayShowing());
      EXPECT_EQ(rt.time().timeScale(), 1);  // the break runs on game time
      seconds(3.1);
      EXPECT_FALSE(ads->overlayShowing());
    }
    EXPECT_EQ(rt.time().timeScale(), 0);
    c->resume();
    EXPECT_EQ(rt.time().timeScale(), 1);
    EXPECT_FALSE(shown(c->Game_Elements.PauseMenu));
    rt.destroy(rt.findObject("Gameplay"));
    // The advert host is not a child of "Gameplay", so destroying the gameplay scene does not
    // remove it.
    if (overlay) rt.destroy(&ads->gameObject());
    frames(1);
    cars.clear();
  }
}

// Differs from the time-out in two ways: the vehicle group is hidden, and the failed event is not
// raised. The banner, the delay and the stopped clock are the same.
TEST_F(LevelController, FailingFromAMissionHidesTheVehicleGroupAndShowsThePanelAfterASecond) {
  build();
  frames(1);
  c->failedLevel();
  EXPECT_TRUE(shown(c->Game_Elements.levelFailedText));
  EXPECT_FALSE(shown(c->PlayerOff));
  EXPECT_EQ(failures, 0);  // only the time-out raises the failed event
  seconds(1.1);
  EXPECT_TRUE(shown(c->Game_Elements.LevelFailed));
  EXPECT_EQ(rt.time().timeScale(), 0);
}

// The zone displays 10 plus its count, so two entries turn "10" into "12". After that it is
// closed: neither a wrong object nor a third bag has an effect.
TEST_F(LevelController, GuardZoneLetsTwoPickablesInThenIgnoresEverything) {
  build();
  rt.beginStaging();
  GameObject* zoneObject = rt.createObject("Zone");
  auto* zone = zoneObject->addComponent<TriggerZone>();
  zone->MyText = zoneObject->addComponent<engine::ui::Text>();
  GameObject* bag = rt.createObject("Bag");
  bag->setTag("Pickable");
  GameObject* car = rt.createObject("Intruder");
  rt.endStaging();
  frames(1);
  EXPECT_EQ(zone->MyText->text, "10");
  // The same bag is sent twice and counts twice, so the zone counts entries and not distinct
  // objects.
  rt.sendTriggerEnter(*zoneObject, *bag);
  rt.sendTriggerEnter(*zoneObject, *bag);
  frames(1);
  EXPECT_EQ(zone->MyText->text, "12");
  rt.sendTriggerEnter(*zoneObject, *car);
  rt.sendTriggerEnter(*zoneObject, *bag);
  frames(1);
  EXPECT_EQ(zone->count(), 2);
  EXPECT_FALSE(shown(c->Game_Elements.levelFailedText));

  // Before the two are in, anything else fails the level.
  GameObject* second = nullptr;
  // A new zone is needed because the first one is already full and would ignore the vehicle. Its
  // count is 0, so the untagged object fails the level at once, before another frame runs.
  rt.beginStaging();
  second = rt.createObject("Zone2");
  auto* early = second->addComponent<TriggerZone>();
  early->MyText = second->addComponent<engine::ui::Text>();
  rt.endStaging();
  frames(1);
  rt.sendTriggerEnter(*second, *car);
  EXPECT_TRUE(shown(c->Game_Elements.levelFailedText));
}

}  // namespace

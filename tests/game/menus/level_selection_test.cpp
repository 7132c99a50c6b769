// Level and mode selection: the level buttons' order, locks and wiring, and the modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "game/ads/AdCalls.h"
#include "game/level/GameManager.h"
#include "game/menus/KV_LevelSelection.h"
#include "game/progress/KV_SaveData.h"
#include "game/progress/save_keys.h"
#include "game/sceneflow/LoadScene.h"
#include "tests/game/menus/menu_fixture.h"

namespace {

using engine::GameObject;
using engine::ui::Button;

// Builds a level grid from button names alone, so a test chooses order, gaps and odd spellings.
// The readers below look at one button's lock, open face and click state.
class LevelSelection : public MenuTest {
 protected:
  /// Buttons named as given, each with its open face (child 0, hidden) and lock (child 1, hidden).
  KV_LevelSelection* build(const std::vector<std::string>& names, bool locked, int playable = 6,
                           const std::vector<std::string>& inactive = {}) {
    // The name is static and outlives a build, so one left from earlier could satisfy a later
    // check.
    LoadScene::SceneName.clear();
    rt.beginStaging();
    rt.createObject("Progress")->addComponent<GameManager>();
    screen = rt.createObject("Screen")->addComponent<KV_LevelSelection>();
    screen->Locked = locked;
    screen->PlayableLevels = playable;
    // The loading screen starts visible and the mode panel hidden, the reverse of what is expected
    // after start-up, so the first test can tell that the screen set both.
    screen->LoadingScreen = panel("Loading");
    screen->ModeSelection = panel("Modes", false);
    GameObject* grid = panel("Levels");
    GameObject* row = rt.createObject("Row", grid);  // buttons may sit deeper down
    screen->LevelsPanel = grid;
    for (const std::string& n : names) {
      GameObject* b = rt.createObject(n, row);
      b->addComponent<Button>();
      // The order of creation matters: openShown() reads child 0 and lockShown() child 1.
      rt.createObject("Open", b)->setActive(false);
      rt.createObject("Lock", b)->setActive(false);
      // Switched off while still staging, so the button is already inactive when the screen
      // collects its buttons.
      for (const std::string& off : inactive)
        if (off == n) b->setActive(false);
    }
    rt.endStaging();
    rt.frame(1.0 / 60);
    return screen;
  }
  // Finds inactive objects too, which the test of the hidden button depends on.
  GameObject* button(const std::string& name) const { return rt.findObject(name); }
  static bool lockShown(const GameObject* b) { return b->children()[1]->activeSelf(); }
  static bool openShown(const GameObject* b) { return b->children()[0]->activeSelf(); }
  static bool interactable(const GameObject* b) { return b->getComponent<Button>()->interactable; }

  KV_LevelSelection* screen = nullptr;
};

// Compared as text, "10" would come before "2". The level started is the zero-based position after
// sorting, not the number: "10" is third and starts level 2.
TEST_F(LevelSelection, ButtonsAreOrderedByTheNumberInTheirNameAndStartTheirPosition) {
  build({"10", "2", " +1 "}, false);
  ASSERT_EQ(screen->LevelButtons.size(), 3u);
  EXPECT_EQ(screen->LevelButtons[0]->gameObject().name(), " +1 ");
  EXPECT_EQ(screen->LevelButtons[2]->gameObject().name(), "10");
  EXPECT_FALSE(screen->LoadingScreen->activeSelf());
  EXPECT_TRUE(screen->ModeSelection->activeSelf());
  // Clicked in an order other than the sorted one, so a level that merely counted up with the
  // clicks would fail.
  const std::pair<const char*, int> clicks[] = {{"10", 2}, {"2", 1}, {" +1 ", 0}};
  for (auto [name, level] : clicks) {
    ASSERT_TRUE(button(name)->getComponent<Button>()->click()) << name;
    EXPECT_EQ(KV_SaveData::instance.CurrentLevel, level) << name;
    EXPECT_EQ(GameManager::instance->LevelNo, level) << name;
  }
  EXPECT_EQ(LoadScene::SceneName, "KV_Gameplay");
  EXPECT_TRUE(screen->LoadingScreen->activeSelf());
}

TEST_F(LevelSelection, LocksFollowProgressAndThePlayableCount) {
  // open is the expected number of usable buttons. With locks it is the stored Level, raised to at
  // least 1 and cut at playable: 9 with 6 playable gives 6, and -5 gives 1. Without locks it is
  // playable alone, so Level 1 with 3 playable gives 3.
  struct Case {
    bool locked;
    int unlocked, playable, open;
  };
  // A Level of 0 or less (a save edited by hand) still opens the first level.
  const Case cases[] = {{true, 1, 6, 1},  {true, 4, 6, 4}, {true, 9, 6, 6},
                        {false, 1, 3, 3}, {true, 0, 6, 1}, {true, -5, 6, 1}};
  // Eight buttons exceed the largest playable count of 6, so each case also has buttons beyond the
  // limit.
  const std::vector<std::string> names{"1", "2", "3", "4", "5", "6", "7", "8"};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "locked " << c.locked << ", Level " << c.unlocked << ", playable "
                                    << c.playable);
    // Stored before build(), whose frame applies the locks.
    KV_SaveData::instance.Level(c.unlocked);
    build(names, c.locked, c.playable);
    for (int i = 0; i < 8; ++i) {
      // Steps down to the first child and back up, which ends at the button's own object.
      const GameObject* b = screen->LevelButtons[static_cast<size_t>(i)]->gameObject().children()[0]->parent();
      EXPECT_EQ(interactable(b), i < c.open) << i;
      if (c.locked) {
        // With locks in use, the lock shows exactly where the button cannot be clicked: for Level
        // 4, on positions 4 to 7.
        EXPECT_EQ(lockShown(b), i >= c.open) << i;
      } else {
        EXPECT_EQ(openShown(b), i < c.open) << i;  // beyond the count: left as authored
        EXPECT_FALSE(lockShown(b)) << i;
      }
    }
    // The next case reuses these names, so the old objects go first; the buttons go with the
    // Levels panel that holds them.
    rt.destroy(rt.findObject("Screen"));
    rt.destroy(rt.findObject("Levels"));
    rt.destroy(rt.findObject("Progress"));
    rt.frame(1.0 / 60);
  }
}

TEST_F(LevelSelection, AnInactiveButtonIsNotCollectedAndDoesNotTakeAPosition) {
  build({"1", "2", "3"}, false, 6, {"2"});
  // Positions are given to the collected buttons only, so "3" moves up to position 1.
  ASSERT_EQ(screen->LevelButtons.size(), 2u);
  button("2")->setActive(true);
  // Activating the button later does not wire it. The click itself may succeed or fail, but it
  // must not start the gameplay scene.
  EXPECT_FALSE(button("2")->getComponent<Button>()->click() && LoadScene::SceneName == "KV_Gameplay");
  ASSERT_TRUE(button("3")->getComponent<Button>()->click());
  EXPECT_EQ(KV_SaveData::instance.CurrentLevel, 1);
}

// Mode 1 only closes the mode panel and leaves the player at the level grid, while mode 2 starts
// the gameplay scene at once.
TEST_F(LevelSelection, ModesStartTheFirstLevelOrTheGridOrAskForAnAdvert) {
  build({"1", "2"}, false);
  screen->playMode(1);
  EXPECT_FALSE(screen->ModeSelection->activeSelf());
  EXPECT_TRUE(LoadScene::SceneName.empty());
  EXPECT_EQ(store().getInt(keys::mode), 1);

  // The first call closed the panel, so it is opened again by hand.
  screen->ModeSelection->setActive(true);
  // A level other than 0 makes the reset visible.
  KV_SaveData::instance.CurrentLevel = 5;
  screen->playMode(2);
  EXPECT_EQ(KV_SaveData::instance.CurrentLevel, 0);
  EXPECT_EQ(LoadScene::SceneName, "KV_Gameplay");
  EXPECT_EQ(store().getInt(keys::playMode), 2);
  EXPECT_EQ(store().getInt(keys::mode), 2);
}

// Follows one locked mode through request, reward and start, then opens another from its stored
// unlock alone.
TEST_F(LevelSelection, ALockedModeAsksForARewardedAdvertThatUnlocksItForGood) {
  build({"1"}, false);
  rt.beginStaging();
  auto* ads = rt.createObject("Ads")->addComponent<AdCalls>();
  rt.endStaging();
  // Set by hand, so the screen is sure to reach this facade.
  AdCalls::instance = ads;
  screen->ModeSelection->setActive(true);
  const size_t before = clicks();
  screen->playMode(3);
  EXPECT_EQ(clicks(), before + 1);
  EXPECT_EQ(store().getInt(keys::playMode), 3);  // stored whatever follows
  EXPECT_TRUE(screen->ModeSelection->activeSelf());
  EXPECT_TRUE(LoadScene::SceneName.empty());
  // Two keys take part: playMode records the choice at once, mode only when the mode really
  // starts.
  EXPECT_FALSE(store().hasKey(keys::mode));
  // The pending name carries the mode number and must match the name raised below.
  EXPECT_EQ(ads->pendingReward(), "Mode3");

  AdCalls::OnRewardCompleted.raise("Mode3");  // the advert was watched to the end
  EXPECT_EQ(store().getInt(keys::unlockMode3), 2);
  EXPECT_EQ(LoadScene::SceneName, "KV_Gameplay");
  EXPECT_EQ(store().getInt(keys::mode), 3);

  // The value 2 is what the reward stored for mode 3. Written by hand for mode 4, it starts that
  // mode without a new reward.
  store().setInt(keys::unlockMode4, 2);
  // Cleared so that mode 3's start cannot pass for mode 4's.
  LoadScene::SceneName.clear();
  screen->playMode(4);
  EXPECT_EQ(LoadScene::SceneName, "KV_Gameplay");
  EXPECT_EQ(store().getInt(keys::mode), 4);
}

// With no facade there is nobody to ask, so the mode panel stays open and no error is logged.
TEST_F(LevelSelection, WithoutTheAdvertFacadeALockedModeOnlyClicks) {
  build({"1"}, false);
  AdCalls::instance = nullptr;
  screen->ModeSelection->setActive(true);
  screen->playMode(4);
  EXPECT_TRUE(screen->ModeSelection->activeSelf());
  EXPECT_TRUE(errors().empty());
}

// Blanks around the number and one leading sign are accepted. Negative numbers parse as well; the
// range is not the parser's concern.
TEST(LevelNumbers, DecimalNamesWithBlanksAndASign) {
  const std::pair<const char*, int> good[] = {{"1", 1}, {" 12 ", 12}, {"+3", 3}, {"-2", -2}, {"\t7", 7}};
  for (auto [name, want] : good) {
    int got = 0;
    EXPECT_TRUE(parseLevelNumber(name, got)) << name;
    EXPECT_EQ(got, want) << name;
  }
  // The whole text has to be used up: "1a" and "1 2" fail although they begin with a digit, a sign
  // needs digits after it, and hexadecimal is not read.
  for (const char* bad : {"", " ", "1a", "one", "1 2", "+", "0x3"}) {
    int got = 0;
    EXPECT_FALSE(parseLevelNumber(bad, got)) << '"' << bad << '"';
  }
}

}  // namespace

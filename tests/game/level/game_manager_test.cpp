// The level number that survives scene loads, and the per-level pickups.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "game/level/GameManager.h"
#include "game/level/LevelLoader.h"
#include "tests/game/game_fixture.h"

namespace {

using LevelNumber = GameTest;

// Covers the holder of the level number across scene loads and the loader that turns this number
// into pickups for one level. The number is a zero-based index into three parallel lists; the
// loader shows or hides the entries at that index and passes them to the route line. It reads the
// number when it is enabled, so the manager and its LevelNo must exist before the loader does.
TEST_F(LevelNumber, ADuplicateInASceneEnteredAgainDestroysItselfAndTheFirstKeepsItsValue) {
  rt.addSceneBuilder("Chooser", [](engine::Runtime& r) { r.createObject("GameManager")->addComponent<GameManager>(); });
  rt.addSceneBuilder("Other", [](engine::Runtime& r) { r.createObject("Scenery"); });
  ASSERT_TRUE(rt.loadSceneNow("Chooser"));
  rt.frame(1.0 / 60);
  GameManager* first = GameManager::instance.get();
  ASSERT_NE(first, nullptr);
  // A value set by hand marks the first manager, so a copy that took its place would show.
  first->LevelNo = 6;

  ASSERT_TRUE(rt.loadSceneNow("Other"));  // the manager survives a load
  rt.frame(1.0 / 60);
  EXPECT_EQ(GameManager::instance.get(), first);

  ASSERT_TRUE(rt.loadSceneNow("Chooser"));  // and its copy met again removes itself
  // The frame gives the copy time to remove itself before the managers are counted.
  rt.frame(1.0 / 60);
  EXPECT_EQ(GameManager::instance.get(), first);
  EXPECT_EQ(GameManager::instance->LevelNo, 6);
  // The instance pointer alone would not reveal a copy left alive beside it, so the live
  // components are counted too.
  int managers = 0;
  rt.forEachLiveComponent([&](engine::Component& c) {
    managers += dynamic_cast<GameManager*>(&c) ? 1 : 0;
    return true;
  });
  EXPECT_EQ(managers, 1);
}

// Three levels' worth of pickup points, drop-off points and drop-off characters, all
// shown at first so that the loader's hiding is visible.
class Pickups : public GameTest {
 protected:
  void build(int levelNo) {
    rt.createObject("GameManager")->addComponent<GameManager>();
    GameManager::instance->LevelNo = levelNo;
    route = rt.createObject("Route")->addComponent<MapeLine1>();
    route->gameObject().addComponent<engine::render::LineRenderer>();
    // spawn runs this setup while staging, so the route and the lists are filled before the
    // loader's hook reads them. The hook has done its work when spawn returns, and the tests check
    // without running a frame.
    loader = spawn<LevelLoader>("LevelLoader", [&](LevelLoader& l) {
      l.MapPoint = route;
      for (int i = 0; i < 3; ++i) {
        l.PickUp.push_back(add(pickUps, "PickUp"));
        l.DropOff.push_back(add(dropOffs, "DropOff"));
        l.DroopCharacters.push_back(add(characters, "Characters"));
      }
    });
  }
  engine::GameObject* add(std::vector<engine::GameObject*>& list, const char* name) {
    // The size before the push is the new entry's index, which gives PickUp0, PickUp1 and PickUp2.
    list.push_back(rt.createObject(name + std::to_string(list.size())));
    return list.back();
  }
  LevelLoader* loader = nullptr;
  MapeLine1* route = nullptr;
  std::vector<engine::GameObject*> pickUps, dropOffs, characters;
};

TEST_F(Pickups, ShowsTheLevelsPickupHidesItsDropOffAndHandsTheThreeToTheRouteLine) {
  // Level 2 is the last valid index of the three-entry lists.
  build(2);
  EXPECT_EQ(LevelLoader::Instance.get(), loader);
  EXPECT_TRUE(pickUps[2]->activeSelf());
  EXPECT_FALSE(dropOffs[2]->activeSelf());
  EXPECT_FALSE(characters[2]->activeSelf());
  // other levels' entries stay as the scene author placed them
  for (int i : {0, 1}) {
    EXPECT_TRUE(pickUps[i]->activeSelf());
    EXPECT_TRUE(dropOffs[i]->activeSelf());
    EXPECT_TRUE(characters[i]->activeSelf());
  }
  EXPECT_EQ(route->target1.get(), pickUps[2]);
  EXPECT_EQ(route->target2.get(), dropOffs[2]);
  EXPECT_EQ(route->target3.get(), characters[2]);
}

TEST_F(Pickups, ALevelNumberOutsideTheListsIsLoggedAndChangesNothing) {
  // With three entries the valid numbers are 0 to 2, so 3 is the first one outside.
  build(3);
  EXPECT_TRUE(engine::log::contains("outside a list of 3"));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(dropOffs[i]->activeSelf());
  // The route line must stay unset as well, not just the visibility of the objects.
  EXPECT_FALSE(route->target1.isSet());
}

TEST_F(Pickups, RunsAgainEachTimeItIsEnabled) {
  build(0);
  loader->setEnabled(false);
  // The number changes while the loader is off; enabling it again makes it read 1 and move on from
  // entry 0 to entry 1.
  GameManager::instance->LevelNo = 1;
  loader->setEnabled(true);
  EXPECT_FALSE(dropOffs[1]->activeSelf());
  EXPECT_EQ(route->target2.get(), dropOffs[1]);
}

}  // namespace

// The first-run decal selection.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/progress/DecalManager.h"
#include "game/progress/save_keys.h"
#include "tests/game/game_fixture.h"

namespace {

using Decals = GameTest;

// Starts the decal component on differently prepared stores and checks the static selection, the
// stored keys and the log. The selection is readable as soon as the component is spawned, but the
// store is written only in the first frame.
TEST_F(Decals, FirstRunStoresTenAndMarksTheFirstRun) {
  spawn<DecalManager>("Decals");
  EXPECT_EQ(DecalManager::selectedDecal, 10);  // before its first frame
  EXPECT_FALSE(store().hasKey(keys::decal));
  rt.frame(1.0 / 60);
  EXPECT_EQ(store().getInt(keys::decal), 10);
  EXPECT_EQ(store().getInt(keys::firstTime), 1);
  EXPECT_EQ(DecalManager::selectedDecal, 10);
  EXPECT_TRUE(engine::log::contains("Value Of Decal : 10"));
}

TEST_F(Decals, LaterRunKeepsTheStoredSelection) {
  store().setInt(keys::firstTime, 1);
  // A selection other than 10 is stored, so falling back to the first-run value would show.
  store().setInt(keys::decal, 3);
  spawn<DecalManager>("Decals");
  rt.frame(1.0 / 60);
  EXPECT_EQ(store().getInt(keys::decal), 3);
  EXPECT_EQ(DecalManager::selectedDecal, 3);
  EXPECT_TRUE(engine::log::contains("Value Of Decal : 3"));
  EXPECT_FALSE(engine::log::contains("Value Of Decal : 10"));
}

TEST_F(Decals, AFirstTimeFlagOtherThanOneCountsAsAFirstRun) {
  store().setInt(keys::firstTime, 2);
  // The stored 3 is lost here: with a flag of 2 the selection becomes 10, and the flag is
  // rewritten to 1.
  store().setInt(keys::decal, 3);
  spawn<DecalManager>("Decals");
  rt.frame(1.0 / 60);
  EXPECT_EQ(DecalManager::selectedDecal, 10);
  EXPECT_EQ(store().getInt(keys::firstTime), 1);
}

}  // namespace

// The scene enumeration: names, build order, and reading values from scene files.
#include "game/sceneflow/scenes.h"

#include <gtest/gtest.h>

#include "engine/core/errors.h"
#include "engine/scene/bind.h"
#include "engine/scene/class_registry.h"
#include "tests/game/game_fixture.h"

namespace {

// Checks that a scene's enum value, its name, its place in the build list and its entry in the
// class registry all agree. Each SceneCase row runs through the same checks in both directions,
// and separate tests cover the list's length and input that matches no scene.
struct SceneCase {
  Scenes value;
  int number;
  const char* name;
};

class SceneNames : public GameTest, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(SceneNames, ValueNameAndBuildIndexAgree) {
  const auto& c = GetParam();
  EXPECT_EQ(static_cast<int>(c.value), c.number);
  EXPECT_EQ(sceneName(c.value), c.name);
  EXPECT_EQ(sceneFromName(c.name), c.value);
  EXPECT_EQ(kerbsideBuildList().at(static_cast<size_t>(c.number)), c.name);
  // scene files write the value by its name
  const auto* table = engine::scene::ClassRegistry::global().findEnum(typeid(Scenes));
  ASSERT_NE(table, nullptr);
  // find returns a pointer, null for an unknown name, so it is asserted before being read.
  const long long* v = table->find(c.name);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(*v, c.number);
}

INSTANTIATE_TEST_SUITE_P(All, SceneNames,
                         ::testing::Values(SceneCase{Scenes::KV_Splash, 0, "KV_Splash"},
                                           SceneCase{Scenes::KV_MainMenu, 1, "KV_MainMenu"},
                                           SceneCase{Scenes::KV_PlayerSelection, 2, "KV_PlayerSelection"},
                                           SceneCase{Scenes::KV_LevelSelection, 3, "KV_LevelSelection"},
                                           SceneCase{Scenes::KV_Gameplay, 4, "KV_Gameplay"}));

// The rows above only look at indices 0 to 4; this catches a sixth entry.
TEST(Scenes, BuildListHoldsExactlyTheFiveScenes) { EXPECT_EQ(kerbsideBuildList().size(), 5u); }

TEST(Scenes, NamesAreCaseSensitiveAndUnknownValuesAreFaults) {
  EXPECT_EQ(sceneFromName("kv_gameplay"), std::nullopt);
  EXPECT_EQ(sceneFromName(""), std::nullopt);
  // 5 is one past the last value. A bad value throws, while a bad name gives an empty optional.
  EXPECT_THROW(sceneName(static_cast<Scenes>(5)), engine::IndexOutOfRange);
  EXPECT_THROW(sceneName(static_cast<Scenes>(-1)), engine::IndexOutOfRange);
}

}  // namespace

// The gameplay scene's hazards, in process: the real scene file, the city bus put where
// a careless driver would take it, and the level controller's verdict.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/runtime.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/scene_preparer.h"
#include "engine/storage/save_store.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/level/GameManager.h"
#include "game/level/KV_GameController.h"
#include "game/navigation/MapeLine1.h"
#include "game/mission/OnTrigerPlayScript.h"
#include "game/progress/KV_SaveData.h"
#include "tests/e2e/in_process_game.h"

namespace {


class Hazards : public engine::test::InProcessGame {
 protected:
  Hazards() : InProcessGame("kerbside-hazards-") {}

  /// Loads level `number` with the city bus and lets it settle on its wheels.
  engine::GameObject& play(int number) {
    KV_SaveData::Instance().CurrentLevel = number - 1;
    KV_SaveData::Instance().finalPlayer(0);
    GameManager::instance->LevelNo = number - 1;
    EXPECT_TRUE(rt_.loadSceneNow("KV_Gameplay"));
    run(1.0);
    engine::GameObject* bus = MapeLine1::instance ? MapeLine1::instance->active_Bus.get() : nullptr;
    EXPECT_NE(bus, nullptr) << "the route line found no vehicle";
    return *bus;
  }
  void run(double seconds) { rt_.runFor(seconds); }
  static void place(engine::GameObject& bus, engine::Vec3 at, float yaw) {
    bus.transform().setPosition(at);
    bus.transform().setEulerAngles({0, yaw, 0});
  }
  static bool shown(const engine::Ref<engine::GameObject>& o) { return o.get() && o.get()->activeInHierarchy(); }
  const Game_Dialogues& ui() const { return KV_GameController::instance->Game_Elements; }

};

TEST_F(Hazards, DrivingIntoTheRiverFailsTheLevel) {
  engine::GameObject& bus = play(2);
  ASSERT_FALSE(shown(ui().levelFailedText));
  place(bus, {-100, 0.9f, -207}, 90);  // mid-river, well west of the bridge
  run(0.2);
  EXPECT_TRUE(shown(ui().levelFailedText));
  run(1.2);
  EXPECT_TRUE(shown(ui().LevelFailed)) << "the failed panel follows a second later";
  EXPECT_EQ(KV_SaveData::Instance().Coins(), 0);
}

TEST_F(Hazards, TheBridgeCrossesTheRiverWithoutFailing) {
  engine::GameObject& bus = play(6);
  place(bus, {43, 0.9f, -185}, 180);
  auto* wheels = bus.getComponent<engine::VehicleController>();
  wheels->setExternalInput(engine::VehicleInput{0, 1, 0, false});
  run(12);
  EXPECT_LT(bus.transform().position().z, -225) << "the bus crossed to the south bank";
  EXPECT_FALSE(shown(ui().levelFailedText));
}

TEST_F(Hazards, TheThirdKnockIntoTheRoadWorksFailsTheLevel) {
  engine::GameObject& bus = play(2);
  auto* script = bus.getComponent<OnTrigerPlayScript>();
  auto* wheels = bus.getComponent<engine::VehicleController>();
  // The road works on the street west of the roundabout: nose into the cones, back off.
  place(bus, {-123.3f, 0.9f, 10}, 0);
  const auto knock = [&] {
    wheels->setExternalInput(engine::VehicleInput{0, 0.7f, 0, false});
    run(2.5);
    wheels->setExternalInput(engine::VehicleInput{0, -0.7f, 0, false});
    run(2.5);
  };
  knock();
  knock();
  EXPECT_EQ(script->Counter, 2);
  EXPECT_TRUE(shown(script->PopUp)) << "two knocks show the warning";
  EXPECT_FALSE(shown(ui().levelFailedText));
  knock();
  EXPECT_TRUE(shown(ui().levelFailedText) || shown(ui().LevelFailed)) << "the third knock fails the level";
  EXPECT_FALSE(shown(KV_GameController::instance->PlayerOff)) << "a failed level hides the play HUD";
}

}  // namespace
